// The content check's rule for level tracks (levels/*.json), which the loader cannot know: a track
// must reach a finish (a FinishLine, placed by the finish template or directly), or its runner runs
// on for ever.
#pragma once

namespace engine {
class ContentLoader;
}

namespace game {

void AddLevelChecks(engine::ContentLoader& loader);

}  // namespace game
