// Shared pieces of the package tests: a fixture owning a real engine (in-memory store) with a driver
// component that runs the main-thread queue and the delayed actions in late update, as the hub does;
// capture of engine log lines; and a clean slate of the process-wide stand-in records.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

#include "monetization/core/method_invoker.h"
#include "monetization/core/package_settings.h"
#include "monetization/core/thread_dispatcher.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/prefs.h"
#include "platform/sim/android_sim.h"
#include "platform/sim/event_log.h"

namespace monetization::test {

// Drives the package's per-frame work the way the hub's late update does.
class PackageDriver : public engine::Component {
 public:
  void LateUpdate() override {
    invoker_.ExecuteDelayedActions();
    dispatcher_.ExecuteEvents();
  }

 private:
  ThreadDispatcher dispatcher_;
  MethodInvoker invoker_;
};

struct CapturedLine {
  engine::LogLevel level;
  std::string channel;
  std::string message;
};

class PackageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    unsetenv("DONUT_EDITOR");
    MutablePackageSettings() = PackageSettings{};
    MethodInvoker::Clear();
    ThreadDispatcher().ExecuteEvents();  // nothing left over from another test
    sim::EventLog::Instance().ClearMemory();
    sim::ClearToasts();
    previous_hook_ = engine::SetLogHook([this](engine::LogLevel level, std::string_view channel,
                                               std::string_view message) {
      std::lock_guard lock(lines_mutex_);
      lines_.push_back({level, std::string(channel), std::string(message)});
    });
    engine::SetLogOptions({.to_stderr = false});
    eng_.CreateObject("Package").AddComponent<PackageDriver>();
  }
  void TearDown() override {
    engine::SetLogHook(previous_hook_);
    engine::SetLogOptions({});
    MethodInvoker::Clear();
    MutablePackageSettings() = PackageSettings{};
  }

  void Frames(int n, float dt = 0.1f) {
    for (int i = 0; i < n; ++i) eng_.Frame(dt);
  }
  engine::Prefs& Store() { return eng_.GetPrefs(); }
  // Captured lines of one channel.
  std::vector<CapturedLine> Lines(std::string_view channel) const {
    std::lock_guard lock(lines_mutex_);
    std::vector<CapturedLine> out;
    for (const auto& l : lines_)
      if (l.channel == channel) out.push_back(l);
    return out;
  }

  engine::Engine eng_;

 private:
  mutable std::mutex lines_mutex_;  // stand-ins may log from other threads
  std::vector<CapturedLine> lines_;
  engine::LogHook previous_hook_;
};

}  // namespace monetization::test
