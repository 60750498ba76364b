// Frame-time statistics of a desktop session (--stats): the logic time (engine frame and debug GUI
// pass) and the render time (scene, UI and overlays drawn and finished by the GPU) of every frame,
// summarised at exit as median and 99th percentile, in milliseconds. Output, three lines:
//   stats: frames N
//   stats: logic_ms median M p99 P
//   stats: render_ms median M p99 P
#pragma once
#include <iosfwd>
#include <vector>

namespace desktop {

struct Summary {
  double median = 0;
  double p99 = 0;
};

// Nearest-rank percentiles of the samples (0 for none).
Summary Summarise(std::vector<double> samples);

class FrameStats {
 public:
  void Add(double logic_ms, double render_ms);
  size_t Frames() const { return logic_.size(); }
  void Print(std::ostream& out) const;

 private:
  std::vector<double> logic_, render_;
};

}  // namespace desktop
