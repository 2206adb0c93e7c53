#include "screens.h"

void registerScreens()
{
}
