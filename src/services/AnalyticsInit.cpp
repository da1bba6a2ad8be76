/*
 * Starts the analytics service from the component's Start call.
 */
#include "services/AnalyticsInit.h"

#include "platform/services/Analytics.h"

namespace kb {

void AnalyticsInit::Start() { Analytics::Initialize(); }

}  // namespace kb
