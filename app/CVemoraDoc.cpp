#include "CVemoraDoc.h"
