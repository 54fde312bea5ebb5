#include "faults/statement_kills.h"

#include "faults/terminal_kills.h"

#include <sys/wait.h>

#include <atomic>
#include <csignal>
#include <iostream>

namespace pos::test {
namespace {

// The till stopped itself just before its step: true; false when it ended instead.
bool awaitStop(pid_t till)
{
    int status = 0;
    ::waitpid(till, &status, WUNTRACED);
    return WIFSTOPPED(status);
}

// The till has ended; its process id stays its own until awaitTerminal.
void awaitEndKeepingId(pid_t till)
{
    siginfo_t info{};
    ::waitid(P_PID, static_cast<id_t>(till), &info, WEXITED | WNOWAIT);
}

}  // namespace

int killAtStatement(CampaignShop& shop, TillWork step, int n, TcpProxy::Moment moment, FaultTally& tally,
                    const std::string& where)
{
    const int first = shop.cashier.lastSale + 1;
    const TerminalRun run = tillRun(shop, step);
    const pid_t till = startTerminal(run);
    TcpProxy& proxy = shop.network.proxy;
    int sent = 0;
    if (!awaitStop(till)) {
        std::cout << "  " << where << ": the till ended before its step\n";
        shop.clearFault();
    } else {
        std::atomic<bool> killed{false};
        if (n > 0)
            proxy.failOnStatement(n, TcpProxy::Fault::Cut, moment,
                                  [&killed, till] { killed = ::kill(till, SIGKILL) == 0; });
        const int before = proxy.statementsSent();
        ::kill(till, SIGCONT);
        awaitEndKeepingId(till);
        sent = proxy.statementsSent() - before;
        shop.clearFault();  // drops a trigger the step did not meet, before the id can be another's
        awaitTerminal(till);
        if (n > 0)
            tally.tried(killed);
        if (!killed && n > 0)
            std::cout << "  " << where << ": the step ended after " << sent << " statements\n";
    }
    judgeRestart(shop, restartOf(run), first, [] {}, tally, where);
    return sent;
}

}  // namespace pos::test
