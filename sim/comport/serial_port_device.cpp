// Opening and closing the port, reads with the serial time-out rules, writes paced by the line,
// and cancellation.
#include "sim/comport/serial_port_device.h"

#include <algorithm>

#include "driver/kernel/requests.h"
#include "sim/kernel/sim_objects.h"

namespace orv::sim {

namespace {

using kernel::kMaxUlong;

// These bits gather in errors_ until a GET_COMMSTATUS request reports them or the port is opened
// anew.
constexpr uint32_t SERIAL_ERROR_FRAMING = 0x1;
constexpr uint32_t SERIAL_ERROR_QUEUEOVERRUN = 0x8;

// Time-outs longer than this never expire in a simulation: a year.
constexpr Time kLongestTimeout = 365LL * 24 * 3600 * kSecond;

// The cap is applied before the multiplication, so a huge time-out cannot overflow Time. Callers
// may pass multiplier * length + constant: with 32-bit factors and a 32-bit constant the sum still
// fits 64 bits.
Time Milliseconds(uint64_t ms) {
    const uint64_t limit = static_cast<uint64_t>(kLongestTimeout / kMillisecond);
    return static_cast<Time>(std::min(ms, limit)) * kMillisecond;
}

// Time one character takes at `baud` with this framing: start bit, data, parity, stop bits.
Time CharacterTime(uint32_t baud, const kernel::SerialLineControl& control) {
    // Counted in half bits so that one and a half stop bits stay a whole number. 8N1 gives 2 * (1
    // + 8) + 2 = 20 half bits, and 7E1 gives 2 * (1 + 7 + 1) + 2 = 20 as well. At 1200 baud that
    // is 20 / 2400 s, about 8.33 ms.
    const uint32_t halfBits = 2 * (1 + control.WordLength + (control.Parity != 0 ? 1u : 0u)) +
                              (control.StopBits == 0   ? 2u
                               : control.StopBits == 1 ? 3u
                                                       : 4u);
    const uint64_t numerator = static_cast<uint64_t>(halfBits) * kSecond;
    const uint64_t denominator = 2ULL * std::max<uint32_t>(baud, 1);
    // Adding half the denominator rounds to the nearest time unit. A baud rate of 0 counts as 1,
    // which avoids a division by zero.
    return static_cast<Time>((numerator + denominator / 2) / denominator);
}

}  // namespace

// The object must be owned by a shared_ptr before it serves requests, because its timers call
// shared_from_this.
SerialPortDevice::SerialPortDevice(Kernel& kernel, SerialLine& line,
                                   const ComPortSettings& settings)
    : kernel_(kernel),
      line_(line),
      basicSettingsSupported_(settings.basicSettings),
      directIo_(settings.directIo),
      baud_(settings.baudRate),
      lineControl_(settings.lineControl) {
    queueSize_.InSize = settings.inQueueSize;
    // Writes go out straight from their requests, so there is no transmit queue to give a size.
    queueSize_.OutSize = 0;
}

// Entry point for the port's requests. Transfers and control requests are checked for their file
// object and held while the port is powered down; create, cleanup and close pass even then. On a
// removed port nothing is held: the handlers refuse the request themselves.
NtStatus SerialPortDevice::Serve(kernel::Request* request) {
    const uint8_t major = kernel::RequestMajorFunction(request);
    if (major == kernel::IRP_MJ_READ || major == kernel::IRP_MJ_WRITE ||
        major == kernel::IRP_MJ_DEVICE_CONTROL || major == kernel::IRP_MJ_INTERNAL_DEVICE_CONTROL) {
        // Like serial drivers that keep their state by the open, the port serves only requests
        // that carry the file object of an open of it.
        kernel::FileObject* file = kernel::RequestFileObject(request);
        if (file == nullptr || file->Device != device_) {
            kernel::CompleteRequest(request, STATUS_INVALID_HANDLE, 0);
            return STATUS_INVALID_HANDLE;
        }
        // Must be released before the switch below, since the handlers take lock_ themselves and
        // the mutex is not recursive.
        std::unique_lock<std::mutex> held(lock_);
        if (poweredDown_ && !removed_) {
            // Marked before it is queued: once the lock is let go another thread may complete the
            // request, and it may not be touched after that.
            kernel::MarkRequestPending(request);
            kernel::SetCancelRoutine(request, &SerialPortDevice::CancelRoutine);
            // A cancel that came before the routine was set would not call it, so the flag is
            // checked afterwards. Getting the routine back means this thread must complete the
            // request. Getting null means CancelRoutine is already running and waiting for lock_;
            // the request is then queued so that it can be found in held_.
            if (kernel::RequestCancelled(request) &&
                kernel::SetCancelRoutine(request, nullptr) != nullptr) {
                held.unlock();
                kernel::CompleteRequest(request, STATUS_CANCELLED, 0);
                return STATUS_PENDING;
            }
            held_.push_back(request);
            return STATUS_PENDING;
        }
    }
    switch (major) {
        case kernel::IRP_MJ_CREATE:
            return Create(request);
        case kernel::IRP_MJ_CLEANUP:
            return Cleanup(request);
        case kernel::IRP_MJ_CLOSE:
            return Close(request);
        case kernel::IRP_MJ_READ:
            return Read(request);
        case kernel::IRP_MJ_WRITE:
            return Write(request);
        case kernel::IRP_MJ_DEVICE_CONTROL:
        case kernel::IRP_MJ_INTERNAL_DEVICE_CONTROL:
            return DeviceControl(request);
        default:
            kernel::CompleteRequest(request, STATUS_INVALID_DEVICE_REQUEST, 0);
            return STATUS_INVALID_DEVICE_REQUEST;
    }
}

// ---- open and close ---------------------------------------------------------------------------

NtStatus SerialPortDevice::Create(kernel::Request* request) {
    // Baud rate, line control and time-outs carry over from the previous owner; the new one starts
    // with an empty receive queue and no errors.
    NtStatus status = STATUS_SUCCESS;
    {
        std::lock_guard<std::mutex> held(lock_);
        if (removed_) {
            status = STATUS_NO_SUCH_DEVICE;
        } else if (open_) {
            // A COM port has one owner at a time.
            ++counters_.opensRefused;
            status = STATUS_ACCESS_DENIED;
        } else {
            open_ = true;
            ++counters_.opens;
            received_.clear();
            errors_ = 0;
        }
    }
    kernel::CompleteRequest(request, status, 0);
    return status;
}

// Ends the transfers parked on the port, but leaves open_ set: a new open is refused until Close
// has run.
NtStatus SerialPortDevice::Cleanup(kernel::Request* request) {
    Completions done;
    {
        std::lock_guard<std::mutex> held(lock_);
        CancelAll(reads_, &done);
        CancelAll(writes_, &done);
    }
    CompleteAll(done);
    kernel::CompleteRequest(request, STATUS_SUCCESS, 0);
    return STATUS_SUCCESS;
}

NtStatus SerialPortDevice::Close(kernel::Request* request) {
    Completions done;
    {
        std::lock_guard<std::mutex> held(lock_);
        CancelAll(reads_, &done);
        CancelAll(writes_, &done);
        // Remove may have cleared open_ already; the test keeps such a late close out of the
        // count.
        if (open_) {
            open_ = false;
            ++counters_.closes;
        }
        received_.clear();
    }
    CompleteAll(done);
    kernel::CompleteRequest(request, STATUS_SUCCESS, 0);
    return STATUS_SUCCESS;
}

// Called with lock_ held. Taking the cancel routine off a request makes it the caller's to
// complete or serve; requests in `taken` keep their order of arrival.
void SerialPortDevice::TakeHeld(std::deque<kernel::Request*>* taken) {
    std::deque<kernel::Request*> left;
    for (kernel::Request* request : held_) {
        // One whose cancel routine is on its way in is left for it to find.
        (kernel::SetCancelRoutine(request, nullptr) != nullptr ? *taken : left).push_back(request);
    }
    held_.swap(left);
}

// Powering down affects requests that arrive from then on; transfers already parked go on.
// Powering up sends the held requests through Serve again, where they are counted and handled as
// if new.
void SerialPortDevice::SetPoweredDown(bool down) {
    std::deque<kernel::Request*> resume;
    {
        std::lock_guard<std::mutex> held(lock_);
        poweredDown_ = down;
        if (down) {
            return;
        }
        TakeHeld(&resume);
    }
    // Done without the lock because Serve takes it. The returned status is dropped: the senders
    // already got STATUS_PENDING and learn the result from the completion. If the port goes down
    // again meanwhile, Serve holds the rest once more.
    for (kernel::Request* request : resume) {
        Serve(request);
    }
}

// Sets removed_ and empties the queues in one hold of the lock, so a request that arrives later
// finds the port gone and is refused by its handler. Timers still outstanding find removed_ set
// and end nothing.
void SerialPortDevice::Remove() {
    Completions done;
    {
        std::lock_guard<std::mutex> held(lock_);
        removed_ = true;
        poweredDown_ = false;
        std::deque<kernel::Request*> cancelled;
        TakeHeld(&cancelled);
        for (kernel::Request* request : cancelled) {
            done.push_back({request, STATUS_CANCELLED, 0});
        }
        open_ = false;
        CancelAll(reads_, &done);
        CancelAll(writes_, &done);
        received_.clear();
    }
    CompleteAll(done);
}

// ---- pending requests and cancellation ------------------------------------------------------

bool SerialPortDevice::Park(std::deque<PendingIo>& queue, PendingIo io, Completions* done) {
    // Same order as for held requests in Serve: mark, set the routine, then look for an early
    // cancel. False means the request was not queued and its completion is in `done`; the caller
    // must not start it.
    kernel::MarkRequestPending(io.request);
    kernel::SetCancelRoutine(io.request, &SerialPortDevice::CancelRoutine);
    if (kernel::RequestCancelled(io.request) &&
        kernel::SetCancelRoutine(io.request, nullptr) != nullptr) {
        done->push_back({io.request, STATUS_CANCELLED, 0});
        return false;
    }
    queue.push_back(io);
    return true;
}

// Called with lock_ held. Taking the cancel routine back decides who completes the request:
// whoever gets it, and nobody else. When CancelRoutine has it, the entry stays in the queue,
// marked abandoned, and Current skips it until that routine removes it.
void SerialPortDevice::Finish(std::deque<PendingIo>& queue, size_t index, NtStatus status,
                              Completions* done) {
    PendingIo& io = queue[index];
    if (kernel::SetCancelRoutine(io.request, nullptr) == nullptr) {
        // The cancel routine is on its way in: it completes the request.
        io.abandoned = true;
        return;
    }
    // io refers into the queue, so its fields are read before the erase; callers must not use
    // their own references to the entry afterwards.
    done->push_back({io.request, status, io.done});
    queue.erase(queue.begin() + static_cast<std::ptrdiff_t>(index));
}

// Ends each entry not yet abandoned, partly transferred ones included, with the byte count they
// reached.
void SerialPortDevice::CancelAll(std::deque<PendingIo>& queue, Completions* done) {
    const bool reads = &queue == &reads_;
    for (size_t i = 0; i < queue.size();) {
        if (queue[i].abandoned) {
            ++i;
            continue;
        }
        // Counted here even if Finish then has to leave the entry to CancelRoutine, which does not
        // count abandoned entries; one cancellation is thus counted once.
        ++(reads ? counters_.readsCancelled : counters_.writesCancelled);
        const size_t before = queue.size();
        Finish(queue, i, STATUS_CANCELLED, done);
        // An unchanged size means the entry was abandoned and must be stepped over. After an erase
        // the next entry has moved to index i, so i stays.
        if (queue.size() == before) {
            ++i;
        }
    }
}

void SerialPortDevice::CancelRoutine(kernel::DeviceObject* device, kernel::Request* request) {
    // The system calls a cancel routine with the cancel spin lock held, and the routine must
    // release it at the saved IRQL. That comes first because the code below waits for a mutex and
    // completes requests.
    kernel::ReleaseCancelSpinLock(kernel::RequestCancelIrql(request));
    SerialPortDevice* port = PortFromDevice(device);
    if (port == nullptr) {
        return;
    }
    Completions done;
    bool found = false;
    uintptr_t transferred = 0;
    {
        std::lock_guard<std::mutex> held(port->lock_);
        // A held request has transferred nothing and is not in the read or write queue, so finding
        // it here ends the search.
        const auto heldRequest = std::find(port->held_.begin(), port->held_.end(), request);
        if (heldRequest != port->held_.end()) {
            port->held_.erase(heldRequest);
            found = true;
        }
        for (auto* queue : {&port->reads_, &port->writes_}) {
            if (found) {
                break;
            }
            for (auto it = queue->begin(); it != queue->end(); ++it) {
                if (it->request != request) {
                    continue;
                }
                // An abandoned entry was already counted by the code that tried to finish it, for
                // example as timed out.
                if (!it->abandoned) {
                    ++(queue == &port->reads_ ? port->counters_.readsCancelled
                                              : port->counters_.writesCancelled);
                }
                transferred = it->done;
                queue->erase(it);
                found = true;
                break;
            }
            if (found) {
                break;
            }
        }
        // The next request in line becomes the current one.
        port->ServiceReads(&done);
        // If a character of the cancelled write is still going out, this starts the next write's
        // time-out but sends nothing; OnByteSent continues from there.
        port->ServiceWrites();
    }
    if (found) {
        kernel::CompleteRequest(request, STATUS_CANCELLED, transferred);
    }
    CompleteAll(done);
}

// Must be called without lock_: a completion may lead the client to send its next request at once,
// and that would block on the mutex this thread holds.
void SerialPortDevice::CompleteAll(const Completions& done) {
    for (const Completion& completion : done) {
        kernel::CompleteRequest(completion.request, completion.status, completion.information);
    }
}

// ---- reads ----------------------------------------------------------------------------------

NtStatus SerialPortDevice::Read(kernel::Request* request) {
    const uint32_t length = kernel::RequestTransferLength(request);
    // A direct-I/O port transfers through the request's MDL only.
    auto* buffer = static_cast<uint8_t*>(directIo_ ? request->MdlBuffer
                                                   : kernel::RequestTransferBuffer(request));
    NtStatus status = STATUS_PENDING;
    Completions done;
    {
        std::lock_guard<std::mutex> held(lock_);
        // Refused and empty reads count too; held ones count once they are served.
        ++counters_.reads;
        if (removed_) {
            status = STATUS_NO_SUCH_DEVICE;
        } else if (length == 0) {
            // An empty read ends at once, even while other reads wait ahead of it.
            status = STATUS_SUCCESS;
        } else if (buffer == nullptr) {
            status = STATUS_INVALID_PARAMETER;
        } else {
            PendingIo read;
            read.request = request;
            // Reads and writes draw from one counter, so a late timer can tell that its request is
            // gone and does not act on another.
            read.id = nextId_++;
            read.buffer = buffer;
            read.length = length;
            if (Park(reads_, read, &done)) {
                ServiceReads(&done);
            }
        }
    }
    // Only requests that were never parked get here. A parked one may have been completed by
    // another thread by now, so it is not touched again.
    if (status != STATUS_PENDING) {
        kernel::CompleteRequest(request, status, 0);
        return status;
    }
    CompleteAll(done);
    // Returned even when the bytes were there and the read has just completed, because Park marked
    // the request pending.
    return STATUS_PENDING;
}

// Index of the first entry still to be served, or the queue's size when there is none.
size_t SerialPortDevice::Current(const std::deque<PendingIo>& queue) {
    size_t index = 0;
    while (index < queue.size() && queue[index].abandoned) {
        ++index;
    }
    return index;
}

// Runs once, when the read becomes the current one, not when it arrives. Time-outs therefore count
// from that moment and use the settings then in force; a read queued behind another has no clock
// running.
void SerialPortDevice::StartRead(PendingIo& read) {
    read.started = true;
    const Time now = kernel_.Now();
    while (read.done < read.length && !received_.empty()) {
        read.buffer[read.done++] = received_.front();
        received_.pop_front();
    }
    const kernel::SerialTimeouts& t = timeouts_;
    // The read ends with what was waiting, which may be nothing: it then succeeds with 0 bytes.
    if (t.ReadIntervalTimeout == kMaxUlong && t.ReadTotalTimeoutMultiplier == 0 &&
        t.ReadTotalTimeoutConstant == 0) {
        read.returnAtOnce = true;
        return;
    }
    // Here the maximum multiplier is a marker and is not multiplied; the constant alone sets the
    // limit. Bytes taken from the queue above already count, so such a read may end at once with
    // several.
    if (t.ReadIntervalTimeout == kMaxUlong && t.ReadTotalTimeoutMultiplier == kMaxUlong &&
        t.ReadTotalTimeoutConstant != 0 && t.ReadTotalTimeoutConstant != kMaxUlong) {
        read.returnOnFirstByte = true;
        read.totalDeadline = now + Milliseconds(t.ReadTotalTimeoutConstant);
    } else {
        if (t.ReadTotalTimeoutMultiplier != 0 || t.ReadTotalTimeoutConstant != 0) {
            // With multiplier 2, constant 50 and a length of 100 bytes the read may take 2 * 100 +
            // 50 = 250 ms. With both 0 no total deadline is set; a negative deadline means none.
            read.totalDeadline =
                now +
                Milliseconds(static_cast<uint64_t>(t.ReadTotalTimeoutMultiplier) * read.length +
                             t.ReadTotalTimeoutConstant);
        }
        // The interval time-out runs between characters, from the first one on.
        if (t.ReadIntervalTimeout != 0 && t.ReadIntervalTimeout != kMaxUlong) {
            read.interval = Milliseconds(t.ReadIntervalTimeout);
            // Bytes taken from the queue count as the first character, so the interval starts now.
            // Otherwise OnByteReceived starts it when one arrives.
            if (read.done > 0) {
                read.intervalDeadline = now + read.interval;
            }
        }
    }
    // A full read needs no timer, as ServiceReads finishes it right after this. With all time-outs
    // 0 no timer is armed, and the read waits until it is full or cancelled.
    if (read.totalDeadline >= 0 && read.done < read.length) {
        ArmReadTimer(read.id, read.totalDeadline);
    }
    if (read.intervalDeadline >= 0 && read.done < read.length) {
        ArmReadTimer(read.id, read.intervalDeadline);
    }
}

// Called with lock_ held. Loops because finishing one read makes the next current, and that one
// may be satisfied from the receive queue at once. It stops at the first read that must wait, so
// reads are served strictly in order.
void SerialPortDevice::ServiceReads(Completions* done) {
    for (;;) {
        const size_t index = Current(reads_);
        if (index == reads_.size()) {
            return;
        }
        PendingIo& read = reads_[index];
        if (!read.started) {
            StartRead(read);
        }
        const Time now = kernel_.Now();
        NtStatus status = STATUS_PENDING;
        // Tested before the deadlines, so a read that fills at the very moment of its deadline
        // succeeds.
        if (read.done == read.length || read.returnAtOnce ||
            (read.returnOnFirstByte && read.done > 0)) {
            status = STATUS_SUCCESS;
        } else if ((read.totalDeadline >= 0 && now >= read.totalDeadline) ||
                   (read.intervalDeadline >= 0 && now >= read.intervalDeadline)) {
            // Bytes received so far are kept and reported with the time-out status.
            status = STATUS_TIMEOUT;
            ++counters_.readsTimedOut;
        }
        if (status == STATUS_PENDING) {
            return;
        }
        Finish(reads_, index, status, done);
    }
}

void SerialPortDevice::ArmReadTimer(uint64_t id, Time at) {
    // Timers are not withdrawn when a read ends, so they carry the id rather than a pointer to an
    // entry that may be gone. The shared pointer keeps the port alive until the timer has run.
    kernel_.At(at, [self = shared_from_this(), id] { self->OnReadTimer(id); });
}

void SerialPortDevice::OnReadTimer(uint64_t id) {
    Completions done;
    {
        std::lock_guard<std::mutex> held(lock_);
        const size_t index = Current(reads_);
        if (removed_ || index == reads_.size() || reads_[index].id != id) {
            return;
        }
        // Checks the deadlines anew, since the interval deadline moves. With a 20 ms interval and
        // bytes at 0 and 15 ms, the timer at 20 ms finds the deadline at 35 ms and ends nothing;
        // the one at 35 ms does.
        ServiceReads(&done);
    }
    CompleteAll(done);
}

void SerialPortDevice::OnByteReceived(uint8_t byte) {
    Completions done;
    {
        std::lock_guard<std::mutex> held(lock_);
        if (removed_) {
            return;
        }
        if (!open_) {
            ++counters_.bytesClosed;
            return;
        }
        if (!InStepLocked()) {
            errors_ |= SERIAL_ERROR_FRAMING;
            ++counters_.bytesFraming;
            return;
        }
        // Includes bytes lost just below to a full queue.
        ++counters_.bytesReceived;
        const size_t index = Current(reads_);
        PendingIo* read = index < reads_.size() ? &reads_[index] : nullptr;
        // StartRead leaves a read full or the queue empty, so a byte handed directly to a started
        // read cannot overtake one still waiting.
        if (read != nullptr && read->started && read->done < read->length) {
            read->buffer[read->done++] = byte;
            // Each byte pushes the interval deadline on; the total deadline stays where it was.
            if (read->interval > 0 && read->done < read->length) {
                read->intervalDeadline = kernel_.Now() + read->interval;
                ArmReadTimer(read->id, read->intervalDeadline);
            }
        } else if (received_.size() < queueSize_.InSize) {
            received_.push_back(byte);
        } else {
            // The new byte is the one lost; those already queued stay.
            errors_ |= SERIAL_ERROR_QUEUEOVERRUN;
            ++counters_.bytesOverrun;
        }
        ServiceReads(&done);
    }
    CompleteAll(done);
}

void SerialPortDevice::Inject(const std::vector<uint8_t>& bytes) {
    // The lock is taken anew for each byte, so completions run between them and a client may send
    // its next read before the rest arrives.
    for (const uint8_t byte : bytes) {
        OnByteReceived(byte);
    }
}

// ---- writes ---------------------------------------------------------------------------------

void SerialPortDevice::SetWriteObserver(ComPort::WriteObserver observer) {
    // A write that has already copied the old observer still tells that one.
    std::lock_guard<std::mutex> held(lock_);
    writeObserver_ = std::move(observer);
}

NtStatus SerialPortDevice::Write(kernel::Request* request) {
    const uint32_t length = kernel::RequestTransferLength(request);
    // A direct-I/O port transfers through the request's MDL only.
    auto* buffer = static_cast<uint8_t*>(directIo_ ? request->MdlBuffer
                                                   : kernel::RequestTransferBuffer(request));
    NtStatus status = STATUS_PENDING;
    Completions done;
    ComPort::WriteObserver observer;
    std::vector<uint8_t> written;
    {
        std::lock_guard<std::mutex> held(lock_);
        ++counters_.writes;
        if (removed_) {
            status = STATUS_NO_SUCH_DEVICE;
        } else if (length == 0) {
            status = STATUS_SUCCESS;
        } else if (buffer == nullptr) {
            status = STATUS_INVALID_PARAMETER;
        } else {
            // Copied now: once the request ends (possibly on another thread as soon as the lock
            // is let go) the buffer is the sender's again.
            observer = writeObserver_;
            // The copy is made just when somebody is to be told.
            if (observer) {
                written.assign(buffer, buffer + length);
            }
            PendingIo write;
            write.request = request;
            write.id = nextId_++;
            // Bytes are read from here one by one as they are sent, so the buffer has to stay
            // valid until the request completes.
            write.buffer = buffer;
            write.length = length;
            if (Park(writes_, write, &done)) {
                ServiceWrites();
            }
        }
    }
    if (status != STATUS_PENDING) {
        kernel::CompleteRequest(request, status, 0);
        return status;
    }
    // Called without the lock, so the observer may call into the port. A write that Park found
    // cancelled is reported too.
    if (observer) {
        observer(kernel_.Now(), written);
    }
    CompleteAll(done);
    return STATUS_PENDING;
}

// Called with lock_ held, whenever a write is added or one may have ended. Sends at most one
// character, then relies on OnByteSent to call it again.
void SerialPortDevice::ServiceWrites() {
    const size_t index = Current(writes_);
    if (index == writes_.size()) {
        return;
    }
    PendingIo* write = &writes_[index];
    const Time now = kernel_.Now();
    // Happens once, when the write becomes current, even if a character of an earlier write is
    // still going out; that remaining time counts against this write's time-out.
    if (!write->started) {
        write->started = true;
        const kernel::SerialTimeouts& t = timeouts_;
        if (t.WriteTotalTimeoutMultiplier != 0 || t.WriteTotalTimeoutConstant != 0) {
            write->totalDeadline =
                now +
                Milliseconds(static_cast<uint64_t>(t.WriteTotalTimeoutMultiplier) * write->length +
                             t.WriteTotalTimeoutConstant);
            kernel_.At(write->totalDeadline,
                       [self = shared_from_this(), id = write->id] { self->OnWriteTimer(id); });
        }
    }
    // queued runs ahead of done by the character going out. When it equals length, the last one
    // has been handed over and OnByteSent will finish the write.
    if (transmitting_ || write->queued == write->length) {
        return;
    }
    // One character at a time, so that a time-out or an abort stops the rest.
    const uint8_t byte = write->buffer[write->queued++];
    // Belongs to the port, not to the write: it stays set when the write is aborted, so the next
    // one cannot start in the middle of a character.
    transmitting_ = true;
    // Out of step nothing reaches the line, yet the time passes and the write still succeeds, as a
    // real port cannot tell that its peer reads garbage.
    if (InStepLocked()) {
        line_.Send(SerialLine::End::Host, byte);
    }
    // Paced by the port's own settings, not the line's: 10 bytes at 1200 baud and 7E1 take about
    // 83 ms.
    const Time sent = now + CharacterTime(baud_, lineControl_);
    kernel_.At(sent, [self = shared_from_this(), id = write->id] { self->OnByteSent(id); });
}

void SerialPortDevice::OnByteSent(uint64_t id) {
    Completions done;
    {
        std::lock_guard<std::mutex> held(lock_);
        transmitting_ = false;
        if (removed_) {
            return;
        }
        ++counters_.bytesSent;
        const size_t index = Current(writes_);
        // The write may have ended while its character was going out. The id test keeps that byte
        // from being credited to the write now current, though it counts in bytesSent.
        if (index < writes_.size() && writes_[index].id == id) {
            PendingIo& write = writes_[index];
            ++write.done;
            if (write.done == write.length) {
                Finish(writes_, index, STATUS_SUCCESS, &done);
            }
        }
        // Sends the next byte of this write, or starts the next write if this one is finished.
        ServiceWrites();
    }
    CompleteAll(done);
}

void SerialPortDevice::OnWriteTimer(uint64_t id) {
    Completions done;
    {
        std::lock_guard<std::mutex> held(lock_);
        const size_t index = Current(writes_);
        // The id is enough here: a write's deadline does not move, so a timer that finds its write
        // current has really expired.
        if (removed_ || index == writes_.size() || writes_[index].id != id) {
            return;
        }
        // Reports the bytes that finished sending. With 3 done and the fourth going out, the write
        // ends with 3.
        Finish(writes_, index, STATUS_TIMEOUT, &done);
        ServiceWrites();
    }
    CompleteAll(done);
}

// ---- line settings --------------------------------------------------------------------------

bool SerialPortDevice::InStepLocked() const {
    // The framing must be compared as well as the time: 7E1 takes as long per character as 8N1, so
    // at equal baud rates the time alone would match. The time is compared exactly, with no
    // tolerance for a slightly different rate.
    const kernel::SerialLineControl eightNoneOne{kernel::STOP_BIT_1, kernel::NO_PARITY, 8};
    return lineControl_.WordLength == eightNoneOne.WordLength &&
           lineControl_.Parity == eightNoneOne.Parity &&
           lineControl_.StopBits == eightNoneOne.StopBits &&
           CharacterTime(baud_, lineControl_) == line_.ByteTime();
}

}  // namespace orv::sim
