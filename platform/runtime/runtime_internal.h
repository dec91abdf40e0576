// Between RunProgram and the runtime: the program's name and the exit hooks' run.
#pragma once

namespace platform::detail {

void SetProgramName(const char* name) noexcept;
void RunExitHooks();

}  // namespace platform::detail
