// init's quality guess, shader warm-up and memory-bucket report.
#include "game/performance/init.h"

#include "game/performance/performance_handler.h"
#include "monetization/analytics/analytics_manager.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"

namespace game {

int InitQualityLevel(int ram_gb) {
  if (ram_gb < 3) return 0;
  if (ram_gb < 6) return 1;
  return 2;
}

std::string RamBucket(int memory_mb) {
  if (memory_mb < 1000) return "_1";
  if (memory_mb < 2000) return "1_2";
  if (memory_mb < 3000) return "2_3";
  if (memory_mb < 4000) return "3_4";
  return "4_";
}

void init::Start() {
  // On a duplicate performance object, already on its way out: the first one has reported.
  if (Owner().DestroyPending()) return;
  engine::Engine& e = GetEngine();
  e.GetDevice().SetQualityLevel(InitQualityLevel(PerformanceHandler::RamInGB()));
  // Reading each material now loads its file and textures; the refs keep them loaded.
  for (const engine::MaterialRef& material : shaderVar) material.Get(e.Materials());
  monetization::AnalyticsManager::ReportCustomEvent(monetization::AnalyticsType::Extras,
                                                    {"RAM", RamBucket(e.GetDevice().system_memory_mb)});
}

}  // namespace game
