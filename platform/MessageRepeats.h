// Keeps a storm of repeated message boxes from holding the user hostage: a
// task set can make a pass show the same box for every job. The texts stay
// as they are. After a few identical boxes in a row the user may choose not
// to see that one again during this run; within one computation the boxes of
// one text are counted wherever they come (a storm of two texts in turn is
// caught too), and the box may then also offer to stop the computation.
#pragma once

#include <map>
#include <set>
#include <string>
#include <utility>

class MessageRepeats {
public:
    // Identical boxes (in a row, or within one computation) before the box
    // offers to stop showing it.
    static constexpr int OFFER_AFTER = 3;

    enum class Action {
        Show,          // a plain box
        ShowWithOffer, // a box that offers not to show this message again
        Skip,          // the user asked not to see this message again
    };

    // What to do with the next box; counts it.
    Action Next(const std::string& text, const std::string& caption);
    // The user chose not to see this message again during this run.
    void Silence(const std::string& text, const std::string& caption);
    // Boxes skipped so far.
    int SkippedCount() const { return m_skipped; }

    // A computation begins or ends: its boxes are counted by text afresh.
    void ComputationStarted();
    void ComputationEnded();
    bool InComputation() const { return m_inComputation; }

private:
    using Key = std::pair<std::string, std::string>;
    Key m_last;
    int m_run = 0;
    int m_skipped = 0;
    std::set<Key> m_silenced;
    bool m_inComputation = false;
    std::map<Key, int> m_computationCounts;
};
