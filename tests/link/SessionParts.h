// The parts a link session keeps to itself, for the link's own tests.
#pragma once

#include "link/CodenetCom.h"
#include "link/LinkSession.h"

namespace pixlor {

struct LinkSessionParts {
    // The worker of a link and its lists; all null while the session is stopped.
    static TransferEnds Of(const LinkSession& links, LinkName link) { return links.Ends(link); }
    static CodenetThread* Network(const LinkSession& links) { return links.codenetLink_.get(); }
};

} // namespace pixlor
