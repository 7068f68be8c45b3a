#pragma once

// What one holder has taken of a budget (Budget.hpp), given back when it goes.
// The budget's keeper takes and gives: one thread's budget directly, a shared
// one under its mutex, waking whoever waits for room.

#include <cstddef>

class Budget;

class BudgetKeeper {
public:
    virtual bool take(Budget& budget, std::size_t count) = 0;
    virtual void give(Budget& budget, std::size_t count) = 0;

    // The keeper of a budget that one thread alone uses.
    static BudgetKeeper& unshared();

protected:
    ~BudgetKeeper() = default;
};

class BudgetHold {
public:
    BudgetHold(BudgetKeeper& keeper, Budget& budget) : m_keeper(&keeper), m_budget(&budget) {}
    BudgetHold(BudgetHold&& other) noexcept;
    BudgetHold& operator=(BudgetHold&& other) noexcept;
    BudgetHold(const BudgetHold&) = delete;
    BudgetHold& operator=(const BudgetHold&) = delete;
    ~BudgetHold() { keep(0); }

    std::size_t held() const { return m_held; }
    // Takes or gives back until it holds `count`: false, changing nothing, if
    // the budget has no room for more.
    bool keep(std::size_t count);
    bool add(std::size_t count) { return keep(m_held + count); }
    // `count` of what it holds, as a hold of its own.
    BudgetHold part(std::size_t count);
    // Counts `count` more as held, taken by the keeper itself already.
    void adopt(std::size_t count) { m_held += count; }

private:
    BudgetKeeper* m_keeper;
    Budget* m_budget;
    std::size_t m_held = 0;
};
