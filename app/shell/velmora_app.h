#pragma once

namespace velmora {

// The application itself: the one delegate, its menus, the tray item while
// work runs, the hand-over from a second launch, and a clean quit on SIGTERM.
namespace VelmoraApp {
// Runs the application; returns its exit code when it ends.
int run(int argc, char **argv);
} // namespace VelmoraApp

} // namespace velmora
