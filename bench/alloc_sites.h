// Where a benchmark's heap allocations come from. While a thread has its window open, the counting
// operator new notes the call stack of each allocation in a fixed table (so noting allocates
// nothing). After the run each stack is put down to its innermost frame in this source tree, read
// with addr2line from the binary's own debug information. Frames of the benchmark itself and of
// code outside the tree (the standard library, the JSON library) are passed over.
//
// The platform stand-ins (platform/sim/) record every call for the tests and write the event logs.
// On a device those services are the SDKs' own code, so their allocations are counted apart from
// those of the game, the engine and the package. A stack that cannot be read (no debug information,
// a full table) counts as the game's.
#pragma once
#include <dlfcn.h>
#include <execinfo.h>
#include <link.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace bench {

class AllocSites {
 public:
  static constexpr int kDepth = 32;
  static constexpr size_t kMaxStacks = 8192;

  // The window of the calling thread.
  static void Open() { t_open = true; }
  static void Close() { t_open = false; }

  // From operator new. Reading a stack takes microseconds: the time is kept, so that a benchmark
  // can leave it out of the frame it times (NotingTime).
  static void Note() {
    if (!t_open || t_noting) return;
    t_noting = true;
    const auto start = std::chrono::steady_clock::now();
    const size_t slot = count_++;
    if (slot < kMaxStacks) stacks_[slot].depth = backtrace(stacks_[slot].frames, kDepth);
    t_noting_time += std::chrono::steady_clock::now() - start;
    t_noting = false;
  }
  // The time this thread has spent noting stacks.
  static std::chrono::steady_clock::duration NotingTime() { return t_noting_time; }

  // The first use of backtrace loads the unwinder, which allocates: done here, outside any window.
  static void Prepare() {
    void* frames[2];
    backtrace(frames, 2);
  }

  struct Report {
    uint64_t own = 0;       // the game's, the engine's and the package's
    uint64_t stand_in = 0;  // the platform stand-ins'
    // count, "function file:line" of the site and of two calls above it, most first
    std::vector<std::pair<uint64_t, std::string>> top_own;
  };

  // Puts every stack noted so far down to its site; source_dir is this tree's root.
  static Report Classify(const std::string& source_dir) {
    Report report;
    const size_t kept = std::min(count_, kMaxStacks);
    report.own = count_ - kept;
    const std::map<uintptr_t, std::vector<Frame>> frames = Symbolize(kept, source_dir + "/");
    std::map<std::string, uint64_t> own_sites;
    for (size_t i = 0; i < kept; ++i) {
      // The site and the two calls of the tree above it, innermost first.
      std::vector<const Frame*> chain;
      for (int f = 0; f < stacks_[i].depth && chain.size() < 3; ++f) {
        auto it = frames.find(Offset(stacks_[i].frames[f]));
        if (it == frames.end()) continue;
        for (const Frame& frame : it->second)
          if (!frame.path.empty() && frame.path.rfind("bench/", 0) != 0 && chain.size() < 3) chain.push_back(&frame);
      }
      if (!chain.empty() && chain[0]->path.rfind("platform/sim/", 0) == 0) {
        ++report.stand_in;
        continue;
      }
      ++report.own;
      std::string where = chain.empty() ? "(unknown)" : chain[0]->function + " " + chain[0]->path;
      for (size_t c = 1; c < chain.size(); ++c) where += "\n      from " + chain[c]->function + " " + chain[c]->path;
      ++own_sites[where];
    }
    for (auto& [where, n] : own_sites) report.top_own.emplace_back(n, where);
    std::sort(report.top_own.begin(), report.top_own.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    return report;
  }

 private:
  struct Stack {
    void* frames[kDepth];
    int depth;  // zero until noted (static storage)
  };
  struct Frame {
    std::string function;
    std::string path;  // file:line under the source tree; empty outside it
  };

  // The executable's load address and extent, from its program headers.
  struct Image {
    uintptr_t base = 0, begin = UINTPTR_MAX, end = 0;
  };
  static const Image& Executable() {
    static const Image image = [] {
      Image found;
      dl_iterate_phdr(
          [](dl_phdr_info* info, size_t, void* out) {
            auto* img = static_cast<Image*>(out);
            img->base = info->dlpi_addr;
            for (int i = 0; i < info->dlpi_phnum; ++i)
              if (info->dlpi_phdr[i].p_type == PT_LOAD) {
                img->begin = std::min<uintptr_t>(img->begin, info->dlpi_addr + info->dlpi_phdr[i].p_vaddr);
                img->end = std::max<uintptr_t>(img->end, info->dlpi_addr + info->dlpi_phdr[i].p_vaddr +
                                                             info->dlpi_phdr[i].p_memsz);
              }
            return 1;  // the first entry is the executable
          },
          &found);
      return found;
    }();
    return image;
  }

  // The address in the executable's file of the call a return address comes back from; 0 outside it.
  static uintptr_t Offset(void* return_address) {
    const auto a = reinterpret_cast<uintptr_t>(return_address) - 1;
    const Image& image = Executable();
    return a >= image.begin && a < image.end ? a - image.base : 0;
  }

  // Inlined frames innermost first, per address, from one addr2line run over every address.
  static std::map<uintptr_t, std::vector<Frame>> Symbolize(size_t kept, const std::string& root) {
    std::map<uintptr_t, std::vector<Frame>> frames;
    for (size_t i = 0; i < kept; ++i)
      for (int f = 0; f < stacks_[i].depth; ++f)
        if (const uintptr_t o = Offset(stacks_[i].frames[f])) frames[o];
    if (frames.empty()) return frames;
    const std::filesystem::path list =
        std::filesystem::temp_directory_path() / ("alloc-sites-" + std::to_string(getpid()));
    {
      std::ofstream out(list);
      for (const auto& [offset, _] : frames) out << std::hex << "0x" << offset << '\n';
    }
    const std::string exe = std::filesystem::read_symlink("/proc/self/exe").string();
    const std::string command = "addr2line -a -f -i -C -e '" + exe + "' < '" + list.string() + "' 2>/dev/null";
    if (FILE* pipe = popen(command.c_str(), "r")) {
      std::vector<Frame>* current = nullptr;
      std::string function;
      bool want_path = false;
      char buffer[4096];
      while (fgets(buffer, sizeof buffer, pipe)) {
        std::string line(buffer);
        if (!line.empty() && line.back() == '\n') line.pop_back();
        if (!want_path && line.rfind("0x", 0) == 0) {
          auto it = frames.find(std::stoull(line, nullptr, 16));
          current = it == frames.end() ? nullptr : &it->second;
        } else if (!want_path) {
          function = line;
          want_path = true;
        } else {
          want_path = false;
          if (!current) continue;
          line = line.substr(0, line.find(" (discriminator"));
          current->push_back({function.substr(0, 80), line.rfind(root, 0) == 0 ? line.substr(root.size()) : ""});
        }
      }
      pclose(pipe);
    }
    std::filesystem::remove(list);
    return frames;
  }

  static inline thread_local bool t_open = false;
  static inline thread_local bool t_noting = false;
  static inline thread_local std::chrono::steady_clock::duration t_noting_time{};
  static inline Stack stacks_[kMaxStacks];
  static inline size_t count_ = 0;
};

}  // namespace bench
