// A game header that reaches into the headless front end: the layer check must refuse it.
#pragma once
#include "platform/sim/session.h"
