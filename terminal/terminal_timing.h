// How long the terminal console waits, and how often it looks, for keys,
// answers and output: the times its input, its output and its queries share.
#pragma once

namespace cirvel::terminal::timing {

inline constexpr long long Millisecond = 1000000;
// A lone Esc and the start of a key sequence look alike until this long has
// passed without another byte; while no answer is owed, that is all the
// wait before an Esc typed alone counts.
inline constexpr long long EscapeWait = 40 * Millisecond;
// A terminal may send an answer in pieces (a slow line, a terminal inside
// another): a sequence begun waits this long for each next piece, and so
// does an Esc while an answer is still owed. A relay that split answers
// after their Esc and held the rest back took the Esc for the key at every
// delay beyond the wait; a lost segment on a slow line comes again only
// after 0.2 s plus a round trip, so the wait is a query's own, 1 s.
inline constexpr long long AnswerPieceWait = 1000 * Millisecond;
// An answer to a query that was given up may still come this long after.
inline constexpr long long LateAnswerWindow = 5000 * Millisecond;
// A query waits its own time after each byte that comes, so that an answer
// in pieces is still taken, but no longer than this many times it in all.
inline constexpr int MostQueryWaits = 4;
// Text waits at most this long in the buffer during long output.
inline constexpr long long OutputDelay = 50 * Millisecond;
// How often KeyWaiting asks the terminal itself.
inline constexpr long long InputCheckInterval = 1 * Millisecond;
// The most calls KeyWaiting lets pass without reading the clock.
inline constexpr int MostCallsBetweenClockReads = 32;
// How long a wait sleeps between looks at a second key source.
inline constexpr int SecondSourceWaitMs = 5;
// How often a wait looks whether a job in the background was brought to the
// foreground: the shell's fg of a running job sends no signal.
inline constexpr int AwayWaitMs = 50;

}  // namespace cirvel::terminal::timing
