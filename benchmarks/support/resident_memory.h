#pragma once

namespace pos::bench {

// The program's resident memory now, in megabytes (VmRSS of /proc/self/status).
double residentMegabytes();

}  // namespace pos::bench
