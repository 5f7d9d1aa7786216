// The boards' firmware images, built into the program whole: the assembler
// takes each image file as it is (its path comes from the build) and places
// it among the read-only data, followed by its length. The register never
// looks inside them; firmware_transfer.h declares them.

// Each image as `symbol` (its bytes) and `symbol`_len (their count, 32-bit).
// %object rather than @object: '@' starts a comment on ARM.
#define QV_EMBED_IMAGE(symbol, path)                         \
    asm(".pushsection .rodata\n"                             \
        ".balign 16\n"                                       \
        ".globl " #symbol "\n"                               \
        ".type " #symbol ", %object\n" #symbol ":\n"         \
        ".incbin \"" path "\"\n" #symbol "_end:\n"           \
        ".size " #symbol ", " #symbol "_end - " #symbol "\n" \
        ".balign 4\n"                                        \
        ".globl " #symbol "_len\n"                           \
        ".type " #symbol "_len, %object\n" #symbol "_len:\n" \
        ".4byte " #symbol "_end - " #symbol "\n"             \
        ".size " #symbol "_len, 4\n"                         \
        ".popsection\n")

QV_EMBED_IMAGE(KD7010_bin, QV_KD7010_IMAGE_PATH);
QV_EMBED_IMAGE(KD7011_bin, QV_KD7011_IMAGE_PATH);
