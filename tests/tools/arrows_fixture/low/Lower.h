#pragma once
#include "high/Upper.h"  // points up
