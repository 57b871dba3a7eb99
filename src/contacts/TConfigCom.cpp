/*
 * Defines the global options object, both behaviours starting at cpmNaoRepete.
 */
#include "contacts/TConfigCom.h"

TConfigCom ConfigCom;
