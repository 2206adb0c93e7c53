/*
 * Keeps registered tour steps in one function-local list and hands out sorted copies of it.
 */
#include "tour.h"

#include <algorithm>

namespace {
QList<Tour::Step>& registry()
{
    static QList<Tour::Step> list;
    return list;
}
}  // namespace

void Tour::addStep(int order, const QString& name, StepFunction run)
{
    registry().append({order, name, std::move(run)});
}

QList<Tour::Step> Tour::steps()
{
    QList<Step> list = registry();
    // The stable sort keeps registration order among steps that share an order.
    std::stable_sort(list.begin(), list.end(), [](const Step& a, const Step& b) { return a.order < b.order; });
    return list;
}
