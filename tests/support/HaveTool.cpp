/*
 * Asks the shell's command -v whether a program is on the search path.
 */
#include "support/HaveTool.h"

#include <cstdlib>

#include <sys/wait.h>

namespace pixlor::test {

bool HaveTool(const std::string& name)
{
    const int status = std::system(("command -v " + name + " >/dev/null 2>&1").c_str());
    // std::system gives -1 when no shell ran; success needs a normal exit with status zero.
    return status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace pixlor::test
