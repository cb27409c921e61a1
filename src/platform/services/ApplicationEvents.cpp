// Hands the application's pause, resume and quit to every component of the
// world (OnApplicationPause, OnApplicationQuit).
#include "platform/core/World.h"
#include "platform/services/Application.h"

namespace nw {
namespace {

class ApplicationEvents : public WorldSystem {
public:
    explicit ApplicationEvents(World& world)
        : pause_(Application::AddPauseCallback([&world](bool paused) {
              // The loop runs over a copy of the list, so a handler that adds or removes
              // components cannot invalidate its iterators. Null entries and components already
              // being destroyed are skipped.
              for (Component* c : std::vector<Component*>(world.AllComponents()))
                  if (c && !c->IsDestroying()) c->OnApplicationPause(paused);
          })),
          quit_(Application::AddQuitCallback([&world] {
              for (Component* c : std::vector<Component*>(world.AllComponents()))
                  if (c && !c->IsDestroying()) c->OnApplicationQuit();
          })) {}
    ~ApplicationEvents() override {
        // Both callbacks hold a reference to the world, so they have to be gone before it is;
        // otherwise a later pause or quit would reach a dead world.
        Application::RemoveCallback(pause_);
        Application::RemoveCallback(quit_);
    }

private:
    Application::CallbackId pause_;
    Application::CallbackId quit_;
};
NW_SYSTEM(ApplicationEvents);

}  // namespace
}  // namespace nw
