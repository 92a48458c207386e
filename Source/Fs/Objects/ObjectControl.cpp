/*
 * Frees the unit AI that a controllable object owns.
 */
#include "Fs/Objects/ObjectControl.h"

#include "Fs/Ai/BUAI.h"

cObjectCanBeControled::~cObjectCanBeControled()
{
	delete ai;
	ai = nullptr;
}
