// donut in a web page: registers the game and hands over to platform/web.
#include "game/register.h"
#include "platform/engine/registry.h"
#include "platform/web/web_app.h"

int main() {
  game::RegisterAllComponents(engine::ComponentRegistry::Global());
  const sim::RunHooks hooks;
  return web::RunWeb(hooks);
}
