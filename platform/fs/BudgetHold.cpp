/*
 * Counts what one holder has taken of a budget; every change goes through a keeper, which may lock
 * a shared budget. keep takes or gives back only the difference from what is held now.
 */
#include "BudgetHold.hpp"

#include "Budget.hpp"

#include <utility>

namespace {

class UnsharedKeeper final : public BudgetKeeper {
public:
    virtual bool take(Budget& budget, std::size_t count) override { return budget.take(count); }
    virtual void give(Budget& budget, std::size_t count) override { budget.give(count); }
};

} // namespace

BudgetKeeper& BudgetKeeper::unshared() {
    static UnsharedKeeper keeper;
    return keeper;
}

BudgetHold::BudgetHold(BudgetHold&& other) noexcept
    : m_keeper(other.m_keeper), m_budget(other.m_budget), m_held(std::exchange(other.m_held, 0)) {}

BudgetHold& BudgetHold::operator=(BudgetHold&& other) noexcept {
    if (this != &other) {
        // Gives back what this hold had before it takes over the other's.
        keep(0);
        m_keeper = other.m_keeper;
        m_budget = other.m_budget;
        m_held = std::exchange(other.m_held, 0);
    }
    return *this;
}

bool BudgetHold::keep(std::size_t count) {
    if (count > m_held) {
        if (!m_keeper->take(*m_budget, count - m_held))
            return false;
    } else if (count < m_held) {
        m_keeper->give(*m_budget, m_held - count);
    }
    m_held = count;
    return true;
}

BudgetHold BudgetHold::part(std::size_t count) {
    BudgetHold part(*m_keeper, *m_budget);
    // Nothing is taken from the budget: the count moves from this hold to the part, so the total
    // stays the same.
    part.m_held = count;
    m_held -= count;
    return part;
}
