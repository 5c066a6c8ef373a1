#pragma once
// Answers the lower folders' calls for the windows above them (core/Hooks.h).
namespace AppHooks {
void Install();
}  // namespace AppHooks
