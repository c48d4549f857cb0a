// The progress line of a run over frames.
#include "ProgressLine.h"

#include <cmath>
#include <cstdio>
#include <unistd.h>

namespace kvx::batch {
namespace {

// Redrawn at most this often: a terminal need not show every frame.
constexpr auto kRedrawEvery = std::chrono::milliseconds(100);

std::string clockText(double seconds)
{
    // The seconds round up to whole ones, so 59.2 shows as "1:00" and 3725 as "1:02:05".
    const auto whole = static_cast<long long>(std::ceil(seconds));
    char text[32];
    if (whole >= 3600) {
        std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", whole / 3600, whole / 60 % 60, whole % 60);
    } else {
        std::snprintf(text, sizeof text, "%lld:%02lld", whole / 60, whole % 60);
    }
    return text;
}

} // namespace

std::string frameProgressText(std::uint64_t done, std::uint64_t count, double seconds)
{
    std::string text = "frame " + std::to_string(done) + " of " + std::to_string(count);
    // Until one frame is done and some time has passed there is no rate, and this also keeps the
    // division below from dividing by zero.
    if (done == 0 || seconds <= 0) {
        return text;
    }
    const double rate = static_cast<double>(done) / seconds;
    char figures[64];
    std::snprintf(figures, sizeof figures, "  %.1f frames/s", rate);
    text += figures;
    // For 40 of 200 frames in 10 seconds the rate is 4.0, and the 160 frames left at that rate
    // take 40 seconds, shown as "0:40".
    return text + "  " + clockText(static_cast<double>(count - done) / rate) + " left";
}

ProgressLine::ProgressLine()
    : m_shown(::isatty(STDERR_FILENO) == 1)
{
}

void ProgressLine::scale(std::uint64_t done, std::uint64_t count)
{
    // The last count is always drawn, even inside the redraw interval.
    show("scale: frame " + std::to_string(done) + " of " + std::to_string(count), done == count);
}

void ProgressLine::frames(std::uint64_t done, std::uint64_t count)
{
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - m_start).count();
    show(frameProgressText(done, count, seconds), done == count);
}

void ProgressLine::show(const std::string& text, bool last)
{
    if (!m_shown) {
        return;
    }
    const auto now = std::chrono::steady_clock::now();
    // The first draw and the last one always go through; others closer than kRedrawEvery to the
    // previous draw are dropped.
    if (m_onScreen && !last && now - m_lastShown < kRedrawEvery) {
        return;
    }
    m_lastShown = now;
    // Back to the line's start, the text, and the rest of the line erased.
    std::fprintf(stderr, "\r%s\033[K", text.c_str());
    std::fflush(stderr);
    m_onScreen = true;
}

void ProgressLine::clear()
{
    // When nothing was drawn, for example when standard error is not a terminal, nothing is
    // printed.
    if (m_onScreen) {
        std::fputs("\r\033[K", stderr);
        std::fflush(stderr);
        m_onScreen = false;
    }
}

} // namespace kvx::batch
