// Input File Name split into path, dataset and slice, the selector taken off
// only when the whole text names no file; and the kind of a file from its
// first bytes.
#include "data/InputText.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <string>

namespace kvx {
namespace {

using testing::TempFolder;

TEST(InputText, TheSelectorComesOffOnlyWhenTheWholeTextIsNoFile)
{
    TempFolder folder;
    for (const char* name : {"run.h5", "run.npy", "odd:name.npy", "weird[1].npy"}) {
        folder.write(name, "x");
    }
    struct Case {
        std::string text; // after the folder
        std::string path; // after the folder
        std::string dataset;
        std::string slice;
    };
    const Case cases[] = {
        {"run.h5", "run.h5", "", ""},
        {"run.h5:ez", "run.h5", "ez", ""},
        {"run.h5:/fields/ez[:,:,40]", "run.h5", "/fields/ez", "[:,:,40]"},
        {"run.npy[:,:,-1]", "run.npy", "", "[:,:,-1]"},
        {"odd:name.npy", "odd:name.npy", "", ""},
        {"odd:name.npy[0,:,:]", "odd:name.npy", "", "[0,:,:]"},
        {"weird[1].npy", "weird[1].npy", "", ""},
        {"missing.h5:ez", "missing.h5", "ez", ""},
    };
    for (const Case& c : cases) {
        const InputText split = splitInputText(folder.file(c.text));
        EXPECT_EQ(split.path, folder.file(c.path)) << c.text;
        EXPECT_EQ(split.dataset, c.dataset) << c.text;
        EXPECT_EQ(split.slice, c.slice) << c.text;
    }
}

TEST(InputText, TheKindComesFromTheFirstBytes)
{
    TempFolder folder;
    const std::string hdf5Signature("\x89HDF\r\n\x1a\n", 8);
    struct Case {
        const char* name;
        std::string bytes;
        DataKind kind;
    };
    const Case cases[] = {
        {"a.dat", std::string("\x93NUMPY\x01\x00", 8), DataKind::NumPy},
        {"b.npy", hdf5Signature + std::string(100, '\0'), DataKind::Hdf5},
        {"c.h5", std::string(512, ' ') + hdf5Signature + std::string(100, '\0'), DataKind::Hdf5},
        {"d.h5", "61 61\n1 2\n", DataKind::Text}, {"e.npy", "", DataKind::Text},
        {"f.h5", std::string(100, ' ') + hdf5Signature, DataKind::Text}, // not at a block boundary
    };
    for (const Case& c : cases) {
        EXPECT_EQ(dataKindOf(folder.write(c.name, c.bytes)), c.kind) << c.name;
    }
    EXPECT_EQ(dataKindOf(folder.file("missing.npy")), DataKind::Text);
}

} // namespace
} // namespace kvx
