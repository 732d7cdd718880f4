#include "platform/MessageRepeats.h"

MessageRepeats::Action MessageRepeats::Next(const std::string& text, const std::string& caption)
{
    Key key(text, caption);
    if (m_silenced.count(key)) {
        ++m_skipped;
        return Action::Skip;
    }
    if (m_run > 0 && key == m_last) {
        ++m_run;
    } else {
        m_last = std::move(key);
        m_run = 1;
    }
    return m_run > OFFER_AFTER ? Action::ShowWithOffer : Action::Show;
}

void MessageRepeats::Silence(const std::string& text, const std::string& caption)
{
    m_silenced.insert(Key(text, caption));
}
