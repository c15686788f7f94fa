/*
 * Member order builds the context before the blocks given its address.
 */
#include "FilterPart.h"

FilterPart::FilterPart() = default;
