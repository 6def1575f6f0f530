#pragma once

#include <QString>

namespace velmora {

// Time formats for a number of seconds, shared by the controller and the
// exports.
namespace Clock {
// Whole seconds, rounded down: "m:ss" below an hour, else "h:mm:ss". A
// negative or non-finite time reads as 0:00.
QString string(double seconds);
} // namespace Clock

} // namespace velmora
