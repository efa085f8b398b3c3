#include "app/RecoveryOffers.h"

#include "app/RecoveryFile.h"
#include "lang/ZuLanguageClass.h"

#include <Alert.h>
#include <Invoker.h>
#include <Message.h>

#include <ctime>
#include <string>

namespace {

enum Choice : int32 { DISCARD_CHOICE = 0, OPEN_CHOICE = 1 };

std::string KeptTimeText(time_t kept_at) {
    struct tm local;
    char text[64] = "";
    if (localtime_r(&kept_at, &local) != nullptr)
        strftime(text, sizeof(text), "%Y-%m-%d %H:%M", &local);
    return text;
}

} // namespace

RecoveryOffers::RecoveryOffers(BMessenger target)
    : target(target), records(RecoveryFile::KeptRecords()) {}

RecoveryOffers::~RecoveryOffers() = default;

// A kept document that another editor is offering, or whose record is damaged, is passed over.
bool RecoveryOffers::OfferNext() {
    offered.reset();
    while (next < records.size() && !RecoveryFile::HasDocument()) {
        auto kept = std::make_unique<RecoveryFile>(records[next++]);
        if (!kept->Claim())
            continue;
        const std::string text = Language.TextWith(
            "RECOVERY_OFFER", {kept->DocumentName().c_str(), KeptTimeText(kept->KeptAt()).c_str()});
        auto* alert = new BAlert("", text.c_str(), Language.get("RECOVERY_DISCARD"),
                                 Language.get("RECOVERY_OPEN"));
        offered = std::move(kept);
        alert->Go(new BInvoker(new BMessage(kAnswered), target));
        return true;
    }
    return false;
}

// A document that arrived while the offer was up stays: the kept one waits for the next start.
void RecoveryOffers::Answered(const BMessage* answer) {
    int32 choice = -1;
    if (offered != nullptr && answer->FindInt32("which", &choice) == B_OK) {
        if (choice == OPEN_CHOICE && !RecoveryFile::HasDocument())
            offered->Open();
        else if (choice == DISCARD_CHOICE)
            offered->Discard();
    }
    OfferNext();
}
