#include "shell/MinisteckCommand.h"

#include "platform/PlatformError.h"

namespace tessarium {

void RunMinisteckFitting(Session&) {
    // Ministeck pieces (with their L-shapes) are laid by their own fitting, which this version does not have
    // yet; end the run with a clear message rather than a result without pieces.
    throw PlatformError("Ministeck pieces cannot be laid by this version of Tessarium yet; choose the Lego library");
}

}  // namespace tessarium
