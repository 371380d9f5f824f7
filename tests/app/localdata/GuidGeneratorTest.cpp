/*
 * Checks the 22-character ids from three sides: the encoding of fixed bytes, a large sample of
 * random ids, and the binding in the container. The sample test turns characters back into bits
 * with a small helper, so version and variant are read from the text itself and not from the
 * generator's bytes.
 */
#include "app/localdata/GuidGenerator.hpp"
#include "app/localdata/LocalDataInstaller.hpp"

#include <gtest/gtest.h>

#include <string>
#include <unordered_set>

namespace {

using Core::Services::GuidGenerator;

// Gives 0 to 63, or -1 for a character outside the alphabet. The padding sign '=' also gives -1,
// so the sample test rejects ids that still carry it.
int Base64Index(char c) {
    const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    const auto at = alphabet.find(c);
    return at == std::string::npos ? -1 : static_cast<int>(at);
}

TEST(GuidGenerator, EncodesTheFirst22Base64CharactersOfTheBytes) {
    std::array<std::uint8_t, 16> bytes{};
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i);
    EXPECT_EQ(GuidGenerator::Encode(bytes), "AAECAwQFBgcICQoLDA0ODw");  // of "AAECAwQFBgcICQoLDA0ODw=="
    // All 128 bits are set: 21 characters take 126 of them, and the last two become 110000, which
    // is 48 or 'w'.
    bytes.fill(0xFF);
    EXPECT_EQ(GuidGenerator::Encode(bytes), "/////////////////////w");
}

TEST(GuidGenerator, IdsAreShortRandomVersionFourGuids) {
    GuidGenerator generator;
    std::unordered_set<std::string> seen;
    bool sawPlusOrSlash = false;
    constexpr int kDraws = 100'000;
    for (int i = 0; i < kDraws; ++i) {
        const std::string id = generator.Generate();
        ASSERT_EQ(id.size(), 22u) << id;
        for (const char c : id) ASSERT_GE(Base64Index(c), 0) << id;
        if (id.find_first_of("+/") != std::string::npos) sawPlusOrSlash = true;
        // Characters 8 to 11 hold bytes 6, 7 (version 4 in its high nibble) and 8 (variant 10).
        const int bits = (Base64Index(id[8]) << 18) | (Base64Index(id[9]) << 12) | (Base64Index(id[10]) << 6) |
                         Base64Index(id[11]);
        const int byte7 = (bits >> 8) & 0xFF;
        const int byte8 = bits & 0xFF;
        ASSERT_EQ(byte7 >> 4, 4) << id;
        ASSERT_EQ(byte8 >> 6, 2) << id;
        // The last character carries the final two bits of byte 15 and four zero bits.
        ASSERT_EQ(Base64Index(id[21]) & 0x0F, 0) << id;
        seen.insert(id);
    }
    // The set drops repeats, so its size equals the number of draws only if no id came twice.
    EXPECT_EQ(seen.size(), static_cast<std::size_t>(kDraws));
    EXPECT_TRUE(sawPlusOrSlash);
}

TEST(GuidGenerator, TheInstallerBindsOneGeneratorAsTheInterface) {
    engine::di::Container container;
    Installers::BindGuidGenerator(container);
    container.Build();
    auto generator = container.Resolve<Core::Services::IGuidGenerator>();
    // Two resolves must give the same object.
    EXPECT_EQ(generator, container.Resolve<Core::Services::IGuidGenerator>());
    EXPECT_EQ(generator->Generate().size(), 22u);
}

}  // namespace
