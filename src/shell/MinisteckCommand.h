#pragma once
#include "shell/Session.h"

namespace tessarium {

// Census and fitting for the Ministeck library.
void RunMinisteckFitting(Session& session);

}  // namespace tessarium
