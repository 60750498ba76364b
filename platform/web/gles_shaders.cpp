// GLSL 330 core to GLSL ES 3.00: the first line (the version) is replaced by the ES version and a
// default float precision; the rest of the language the renderer uses is the same in both.
#include <GLES3/gl3.h>

#include <string>
#include <string_view>
#include <vector>

void DonutWebShaderSource(GLuint shader, GLsizei count, const GLchar* const* sources, const GLint* lengths) {
  std::string text;
  for (GLsizei i = 0; i < count; ++i)
    text.append(sources[i], lengths && lengths[i] >= 0 ? static_cast<size_t>(lengths[i]) : std::string_view(sources[i]).size());
  constexpr std::string_view kCore = "#version 330 core";
  if (text.compare(0, kCore.size(), kCore) == 0)
    text.replace(0, kCore.size(), "#version 300 es\nprecision highp float;\nprecision highp int;");
  const GLchar* source = text.c_str();
  glShaderSource(shader, 1, &source, nullptr);
}
