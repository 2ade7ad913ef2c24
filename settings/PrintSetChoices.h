#pragma once

#include <QString>

#include <array>

// The class-set print dialog's last choices, kept in set.ini in a section of their own
// ("PrintSet"), so that every other key stays where and as it was. The fields start at
// the dialog's first-run defaults.
struct PrintSetChoices
{
    std::array<int, 5> counts{1, 0, 0, 0, 0}; // papers of each kind, in kind order
    int oneForAll = 0;                        // 1: copies of one paper ("同一份试卷")
    int source = 0;      // which paper the copies are of: the index of its row in the list
    int copies = 30;     // how many copies without a class list
    int withKeys = 1;    // 1: the keys are printed
    int compactKeys = 1; // 1: six papers' keys a page
    int keysAtEnd = 0;   // full-page keys: 1 after all the papers, 0 each after its paper
    int explainKeys = 0; // full-page keys explain every question
    int doubleSided = 0; // 1: "双面打印"
    QString className;   // on the 班级 line

    friend bool operator==(const PrintSetChoices&, const PrintSetChoices&) = default;

    // From the settings file that is read; missing keys give the defaults.
    void Load();
    // Into the settings file, with the rules of every other save; false when it failed.
    bool Save() const;
};
