#pragma once

#include "core/test_support/loopback_http_server.h"

namespace velmora::testing_support {

// Answers as a running llama-server would, in its documented forms, with no
// model behind it: healthy, a token per four characters, an 8192-token slot,
// and chat completions that follow the request's schema. A coding request
// gets one excerpt per participant turn of its chunk, quoting the turn's
// first words; a theme number is 1, a choice its first word, and a theme's
// name is made from the words of the passages it was shown.
LoopbackHttpServer::Reply llamaStandInReply(const LoopbackHttpServer::Request &request);

} // namespace velmora::testing_support
