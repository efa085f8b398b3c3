#pragma once

#include <Messenger.h>

#include <memory>
#include <string>
#include <vector>

class BMessage;
class RecoveryFile;

// Offers the documents that earlier runs kept (RecoveryFile), one alert at a time, oldest first,
// each once, while the editor has no document. The alerts do not wait: the answer comes back to
// the target as kAnswered, which the target hands to Answered, so that the editor stays free to
// quit (a signal may end it while an offer is up) and to take messages meanwhile.
class RecoveryOffers {
public:
    static constexpr uint32 kAnswered = 'Rcva';

    // Finds the kept documents.
    explicit RecoveryOffers(BMessenger target);
    ~RecoveryOffers();
    RecoveryOffers(const RecoveryOffers&) = delete;
    RecoveryOffers& operator=(const RecoveryOffers&) = delete;

    // Shows the next offer; false when none is left.
    bool OfferNext();
    // Opens or discards the offered document as the answer says, then offers the next.
    void Answered(const BMessage* answer);

private:
    BMessenger target;
    std::vector<std::string> records;
    size_t next = 0;
    std::unique_ptr<RecoveryFile> offered;
};
