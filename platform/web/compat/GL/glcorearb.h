// The desktop renderer's GL 3.3 core calls on WebGL 2 (OpenGL ES 3.0): the same entry points, and
// its GLSL 330 core shaders handed to the browser as GLSL ES 3.00 (gles_shaders.cpp).
#pragma once
#include <GLES3/gl3.h>

void DonutWebShaderSource(GLuint shader, GLsizei count, const GLchar* const* sources, const GLint* lengths);
#define glShaderSource DonutWebShaderSource
