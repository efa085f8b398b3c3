/*
 * Forwards text lookups to Language and tool tips to Pool; the semaphore lives exactly as long as
 * the object.
 */
#include "lang/CommonClass.h"

#include "app/CommonPool.h"
#include "common/StaticOrder.h"
#include "lang/ZuLanguageClass.h"

CommonClass Common __attribute__((init_priority(VEXO_ORDER_COMMON)));

CommonClass::CommonClass() : common_sem(create_sem(1, "Common Sem")) {
    if (common_sem < B_OK)
        debugger("Create Common Sem failed");
}

CommonClass::~CommonClass() {
    delete_sem(common_sem);
}

// An unknown key comes back as the caller's own pointer.
const char* CommonClass::GetLanguageKey(const char* key) {
    return Language.get(key);
}

void CommonClass::AddTip(BView* view, const char* text) {
    Pool.AddTip(view, text);
}
