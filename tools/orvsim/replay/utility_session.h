// The configuration utility as a replay drives it: an administrator process with two handles on
// the control device, one for requests and one for the read, opened together when first needed;
// its requests made one at a time, as its window thread makes them; and, once asked to read, one
// read kept pending, as its reader thread keeps one.
//
// Reading: after a read that brought a frame the next read starts at once. A read that ends
// without a frame (cancelled, refused as busy, failed because the device is gone) ends the
// reading until it is asked for again: the utility's reader leaves its loop on a cancelled read,
// and a read that fails at once would only fail again at the same instant.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "sim/client/control_client.h"
#include "sim/kernel/sim_kernel.h"
#include "tools/orvsim/capture/world_command_parse.h"
#include "tools/orvsim/replay/job_queue.h"
#include "tools/orvsim/report/trace_writer.h"

namespace orv::tools {

class UtilitySession {
public:
    UtilitySession(sim::Kernel& kernel, TraceWriter& trace);
    UtilitySession(const UtilitySession&) = delete;
    UtilitySession& operator=(const UtilitySession&) = delete;

    // From host context. A control request, after those asked for before it; its outcome goes
    // to the trace when it ends.
    void Request(const CaptureCommand& ioctl);
    // From host context. Keeps one read pending from now on (nothing changes while reading).
    void StartReading();

    // From the host, once the run is over: no request or read starts any more, and the process
    // ends (its pending read cancelled, its handles closed).
    void Quit();
    // No request waiting or under way, no read being started.
    bool idle() const;
    // The requests that were still waiting when the session quit, which were not sent.
    std::vector<std::string> dropped() const;

private:
    using Handle = sim::ControlClient::Handle;

    // On a simulated thread: both handles open, or false (the failure traced).
    bool Connect();
    // On a simulated thread: starts one read on the read handle.
    void IssueRead();
    void SpawnReader();
    void OnReadEnded(Handle handle, const sim::ControlClient::Result& result);

    sim::Kernel& kernel_;
    TraceWriter& trace_;
    sim::ControlClient client_;
    JobQueue window_;

    mutable std::mutex lock_;
    Handle requests_ = 0;
    Handle reads_ = 0;
    bool reading_ = false;
    bool quitting_ = false;
    std::vector<std::string> dropped_;
    int readers_ = 0;     // reader threads not yet done
    uint64_t ended_ = 0;  // reads the client has reported ended
};

}  // namespace orv::tools
