#include "app/CVemoraDoc.h"
