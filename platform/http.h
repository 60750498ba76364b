// One HTTP GET with a time-out, as the package's ad-block probe needs it: the answer is a status or
// a request error, handed to a completion that may run on any thread (callers move to their main
// thread themselves). Implementation-neutral; this machine links the stand-in in
// platform/sim/network_sim.cpp, whose answers follow the simulated network (never the real one).
#pragma once
#include <functional>
#include <string>

namespace http {

struct Response {
  // The request reached a server and got a status back.
  bool completed = false;
  int status = 0;
  // Why there is no status (unresolved host, refused, unreachable...); empty when completed.
  std::string error;
  // Neither a status nor a request error arrived in time.
  bool timed_out = false;

  bool Succeeded() const { return completed && status >= 200 && status < 300; }
};

// Starts one GET of url; on_done runs exactly once with the outcome.
void Get(std::string url, float timeout_seconds, std::function<void(Response)> on_done);

}  // namespace http
