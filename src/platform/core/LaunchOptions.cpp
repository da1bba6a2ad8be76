/*
 * Holds the process's single LaunchOptions, built with its defaults on first use.
 */
#include "platform/core/LaunchOptions.h"

namespace kb {

LaunchOptions& LaunchOptions::Current()
{
    static LaunchOptions options;
    return options;
}

}  // namespace kb
