// The random-action soak: a pupil's and a teacher's hands on the main window, as the program
// makes it (offscreen), with a speech object that records what it is given and a clock that
// moves only when the program waits. An action list is made from a seed or read back from a
// file; every action is replayed exactly from its line, so that a failing list can be shrunk
// and replayed on a fresh window.
//
// An action line: an optional "~N " (the action ran while the program was waiting inside a
// reading, a speech or a pause, after N waits without one), the answers' number (it decides every dialog's answer during
// the action), the verb and its arguments, separated by single spaces; texts are written with
// %XX for bytes outside the printable ASCII range, the space and the percent sign.
//
// After every action the view's invariants hold (TEditeur::CheckInvariants); the action
// "verify" undoes everything and redoes everything, twice: it wants back the text, and after
// the second round the styles, the cuts and their pauses too (see Session::Verify).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace soak {

struct Action {
    bool nested = false;
    // A nested action: how many of the program's waits passed without an action before it.
    int skipped = 0;
    std::uint32_t answers = 0;
    std::string verb;
    std::vector<std::string> args;

    std::string Line() const;
    // Nothing for a line that is not an action (blank, or a comment starting with #).
    static std::optional<Action> Parse(const std::string& line);
};

std::string Escape(const std::string& bytes);
std::string Unescape(const std::string& text);

struct Outcome {
    bool failed = false;
    std::string problem;
    // The actions that ran, nested ones included, in order; a failing run ends with the
    // action after which the problem showed.
    std::vector<Action> ran;
};

// Makes random actions from a seed; the verify step comes every `verifyEvery` actions.
class Generator {
public:
    explicit Generator(std::uint64_t seed, int verifyEvery = 100) : rng_(seed), verifyEvery_(verifyEvery) {}
    Action Next(bool nested);
    // Whether to run an action while the program waits (a speech's poll, a pause).
    bool NestHere(int depth);

private:
    int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
    bool Chance(double p) { return std::bernoulli_distribution(p)(rng_); }
    std::mt19937_64 rng_;
    int verifyEvery_;
    int count_ = 0;
};

// Runs on a fresh window: `count` actions from the generator, or the given list.
Outcome RunGenerated(std::uint64_t seed, int count);
Outcome RunList(const std::vector<Action>& actions);

// The shortest list (by delta debugging over the actions, each try on a fresh window) that
// still fails; `tries` counts the runs it made.
std::vector<Action> Shrink(const std::vector<Action>& failing, int& tries);

}  // namespace soak
