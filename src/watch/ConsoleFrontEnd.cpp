// Status texts are told once each, without their trailing blanks; a stored
// save's line is flushed at once, so a pipe or a log sees it as it happens.
#include "watch/ConsoleFrontEnd.h"

#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <utility>
#include <vector>

#include "texts/Texts.h"

namespace morvasket::watch {
namespace {

std::string WithoutTrailingBlanks(std::string text) {
    while (!text.empty() && text.back() == ' ') {
        text.pop_back();
    }
    return text;
}

}  // namespace

ConsoleFrontEnd::ConsoleFrontEnd(ConsoleSettings settings, WatchEvents& events, std::FILE* out, std::FILE* err)
    : settings_(std::move(settings)), events_(events), out_(out), err_(err) {}

// The text is stored with its trailing blanks, because ProcessPendingEvents compares it whole with
// the unpacking status. A repeated text returns early and so does not allow a second test pause.
void ConsoleFrontEnd::SetStatusText(const std::string& text) {
    if (text == status_) {
        return;
    }
    status_ = text;
    delayedThisTick_ = false;
    if (!text.empty()) {
        TellVerbose(WithoutTrailingBlanks(text));
    }
}

void ConsoleFrontEnd::SwitchCaptureTimer(bool on) {
    if (on) {
        // The exchange uses up the noted change, so only one switch-on ticks at once; the next
        // waits a full period again.
        nextTickMs_ = events_.NowMs() + (std::exchange(changedWhileOff_, false) ? 0 : settings_.periodMs);
    } else {
        nextTickMs_.reset();
    }
}

void ConsoleFrontEnd::ScheduleCaptureTick(unsigned milliseconds) {
    // While the timer is off the request is dropped: only SwitchCaptureTimer may turn it on.
    if (nextTickMs_) {
        nextTickMs_ = events_.NowMs() + milliseconds;
    }
}

void ConsoleFrontEnd::TickTaken() {
    if (nextTickMs_) {
        // Counted from now and not from the old deadline, so a late tick is not followed by a
        // burst of catch-up ticks.
        nextTickMs_ = events_.NowMs() + settings_.periodMs;
    }
}

void ConsoleFrontEnd::FolderChanged() {
    if (nextTickMs_) {
        // The deadline only ever moves earlier: at 6000, one of 9000 becomes 6000, while an
        // overdue 5500 stays.
        nextTickMs_ = std::min(*nextTickMs_, events_.NowMs());
    } else {
        changedWhileOff_ = true;
    }
}

void ConsoleFrontEnd::SetLastSave(const std::string& name) {
    lastSave_ = name;
    std::fprintf(out_, "%s\n", FormatText(TextId::WatchStoredLine, {LocalTimeText(), name}).c_str());
    std::fflush(out_);
    // The journal gets the name without the local time that the console line carries.
    if (journal_) {
        journal_(FormatText(TextId::WatchLogStored, {name}));
    }
}

void ConsoleFrontEnd::SaveSetAside(const std::string& workFile, const std::string& unstoredSave) {
    Tell(FormatText(TextId::WatchSetAside, {workFile, unstoredSave}));
}

void ConsoleFrontEnd::ProcessPendingEvents() {
    events_.Pump();
    if (settings_.tickDelayMs > 0 && status_ == Text(TextId::StatusUnpacking) && !delayedThisTick_) {
        // Set before the wait, so further calls under the same status do not pause again.
        delayedThisTick_ = true;
        const std::uint64_t end = events_.NowMs() + settings_.tickDelayMs;
        for (std::uint64_t now = events_.NowMs(); now < end; now = events_.NowMs()) {
            // Wait may return early when something arrives, so the rest is measured anew: with an
            // end of 1200 and a clock at 1050, 150 ms remain.
            events_.Wait(static_cast<unsigned>(end - now));
            events_.Pump();
        }
    }
}

std::string ConsoleFrontEnd::ExecutablePath() const {
    std::vector<char> buffer(4096);
    const ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
    // readlink adds no terminating null, so the length it returns bounds the string; a failure
    // gives an empty path.
    return length > 0 ? std::string(buffer.data(), static_cast<std::size_t>(length)) : std::string();
}

void ConsoleFrontEnd::Print(const std::string& line) const {
    std::fprintf(err_, "%s\n", FormatText(TextId::WatchMessageLine, {line}).c_str());
    std::fflush(err_);
}

void ConsoleFrontEnd::Tell(const std::string& line) const {
    Print(line);
    if (journal_) {
        journal_(line);
    }
}

// The steps are not kept in the journal: it is for what a player looks back on.
void ConsoleFrontEnd::TellVerbose(const std::string& line) const {
    if (settings_.verbose) {
        Print(line);
    }
}

std::string LocalTimeText() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}

}  // namespace morvasket::watch
