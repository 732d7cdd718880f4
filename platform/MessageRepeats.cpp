/*
 * Counts identical boxes, by run and by computation, to choose between showing, offering and
 * skipping.
 */
#include "platform/MessageRepeats.h"

MessageRepeats::Action MessageRepeats::Next(const std::string& text, const std::string& caption)
{
    Key key(text, caption);
    // A silenced box leaves the run and the counts untouched.
    if (m_silenced.count(key)) {
        ++m_skipped;
        return Action::Skip;
    }
    int count = 0;
    if (m_inComputation)
        count = ++m_computationCounts[key];
    if (m_run > 0 && key == m_last) {
        ++m_run;
    } else {
        m_last = std::move(key);
        m_run = 1;
    }
    // The larger count decides: with A, B, A, B, A, B, A in one computation, the last A has run 1
    // but count 4, so it offers.
    if (m_run > count)
        count = m_run;
    return count > OFFER_AFTER ? Action::ShowWithOffer : Action::Show;
}

void MessageRepeats::Silence(const std::string& text, const std::string& caption)
{
    m_silenced.insert(Key(text, caption));
}

void MessageRepeats::ComputationStarted()
{
    m_inComputation = true;
    m_computationCounts.clear();
}

void MessageRepeats::ComputationEnded()
{
    m_inComputation = false;
    m_computationCounts.clear();
}
