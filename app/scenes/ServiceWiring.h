#pragma once
// The program's upward connections: every hook a subsystem library declares for a service
// above it is connected here, once, when the scenes are assembled. Each provider finds its
// service through the service's Instance and, while that service is not in the scene, does what
// a call to a missing service does (nothing, or the hook's "not there" answer).

struct ServiceWiring {
  // Connects every hook of the subsystems (calling it again changes nothing).
  static void Connect();
};
