// A game file that shows a toast past MobileToast: the layer check must refuse it.
#include "platform/android.h"

void Toast() { android::ShowToast("hello", false); }
