// The signature checks of software packages against the software keyring.
//
// A Debian package carries its signature as the member "_gpgbuilder": an
// OpenPGP detached signature (version 4, RSA, SHA-1) over the members
// "debian-binary", "control.tar.gz" and "data.tar.xz" in that order, whose
// hashed area names the signing key's user id. A signed archive is an
// OpenPGP signed message holding the .tar.gz, checked and unwrapped by gpg.
//
// Both checks work in a private folder of their own, and gpg always runs
// with --batch and a fresh home folder there, never a user's own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

// Checks the Debian package upgradeFile (a name inside /home/user/Import)
// against the keyring publicKey: 0 when valid, 1 when not. With the
// developer-mode marker every package is valid.
uint8_t GPGVerifyDebPackage(const char* upgradeFile, const char* publicKey);

// Checks the signed archive upgradeFile (a full path) and writes the archive
// it holds to outputFile: 0 when valid, 212 when not (outputFile is then
// absent). With the developer-mode marker a file whose name holds "unsigned"
// is copied as it is.
uint8_t GPGVerifyTarGz(const char* upgradeFile, const char* outputFile);

// Reads a whole file into a new buffer with one spare byte after its data
// and stores its length; null on an error, which goes to the message log.
std::unique_ptr<unsigned char[]> GPGReadFile(const char* fname, size_t* r_length);
// Reads a key file; the same operation.
std::unique_ptr<unsigned char[]> GPGReadPubKeyFile(const char* fname, size_t* r_length);
