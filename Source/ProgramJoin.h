// The last start-up steps of the launcher's entry: the main window decorated
// (pinning, icon) and joined to the single-instance channel, and the relaunch
// that hands the channel over.
#pragma once

class SingleApplication;

namespace Ostrane
{

class UIController;

// Prevent-pinning property and small icon of the controller's main window;
// the window becomes the channel's activation window; messages activate it,
// the session manager's commit request reaches the controller; a relaunch
// first gives the channel up and hides the window (and takes the channel
// back when the new launcher did not start).
void JoinInstance(SingleApplication& application, UIController& controller);
// Undoes the relaunch hand-over hook (before the controller goes).
void LeaveInstance();

} // namespace Ostrane
