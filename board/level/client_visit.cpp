/*
 * Empties the visit, leaving all four person slots blank.
 */
#include "board/level/client_visit.h"

void ClientVisit::Clear()
{
    time = 0;
    vip = false;
    type.clear();
    for (std::string& person : persons)
        person.clear();
    products.clear();
}
