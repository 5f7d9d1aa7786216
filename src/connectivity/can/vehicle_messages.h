// The codec of the vehicle's CAN message set, the network CAN_Tessan_Kolvex:
// 96 messages of seven sending nodes (TCU1, EPC1, EPC2, ADI1, QVR1 - the
// register -, ODX and SDA), standard identifiers, 8 data bytes each.
//
// For every message there is a record type (the message's name with _t), a
// pack operation that turns the record into the 8 data bytes of a frame and
// an unpack operation that does the reverse, and the receive dispatch decodes
// a frame by its identifier into the record of the whole set.
//
// The register sends four messages through the codec (QVR1_SysSta1,
// QVR1_DelCtl1, QVR1_DelCtl2, QVR1_GuiCli1); their signals are laid out in
// full below. Of the messages it only receives, nothing in the register reads
// a signal: only their identifiers matter. Their records keep the frame's
// eight data bytes as they came (member `data`), undecoded.
//
// Signal layout: little-endian (Intel). A signal of length L at start bit S
// takes the frame bits S to S + L - 1, frame bit n being bit (n mod 8) of data
// byte (n div 8), its least significant bit at S. Packing keeps only the low
// L bits of a member; signals that overlap are combined with OR. Unpacking
// gives the bits zero-extended.
#pragma once

#include <cstdint>

// The messages of the set in ascending identifier order: X(kind, name,
// identifier), kind Own for the register's messages the codec lays out, Raw
// for those kept as their data bytes.
#define CAN_TESSAN_KOLVEX_MESSAGES(X) \
    X(Raw, TCU1_SysSta1, 0x100)       \
    X(Raw, TCU1_EpcCmd1, 0x101)       \
    X(Raw, TCU1_Inputs1, 0x102)       \
    X(Raw, TCU1_Output1, 0x103)       \
    X(Raw, TCU1_OutSta1, 0x104)       \
    X(Raw, TCU1_TuiCmd1, 0x105)       \
    X(Raw, TCU1_VehCmd1, 0x106)       \
    X(Raw, TCU1_ErrMgr1, 0x108)       \
    X(Raw, TCU1_ErrMgr2, 0x109)       \
    X(Raw, TCU1_ErrMgr3, 0x10A)       \
    X(Raw, TCU1_ErrMgr4, 0x10B)       \
    X(Raw, TCU1_ErrMgr5, 0x10C)       \
    X(Raw, EPC1_EcuMgr1, 0x120)       \
    X(Raw, EPC1_SysSta1, 0x121)       \
    X(Raw, EPC1_HvBatt1, 0x124)       \
    X(Raw, EPC1_HvBatt2, 0x125)       \
    X(Raw, EPC1_HvBatt3, 0x126)       \
    X(Raw, EPC1_HvBatt4, 0x127)       \
    X(Raw, EPC1_PmpCtl1, 0x12A)       \
    X(Raw, EPC1_PmpCtl2, 0x12B)       \
    X(Raw, EPC1_PmpCtl3, 0x12C)       \
    X(Raw, EPC1_PmpCtl4, 0x12E)       \
    X(Raw, EPC1_InvCtl1, 0x132)       \
    X(Raw, EPC1_InvCtl2, 0x133)       \
    X(Raw, EPC1_GuiMgr1, 0x134)       \
    X(Raw, EPC1_QvrCmd1, 0x135)       \
    X(Raw, EPC1_EcuOut1, 0x138)       \
    X(Raw, EPC1_EcuInp1, 0x13A)       \
    X(Raw, EPC1_EcuInp2, 0x13B)       \
    X(Raw, EPC1_EcuInp3, 0x13C)       \
    X(Raw, EPC1_ErrMem1, 0x13E)       \
    X(Raw, EPC1_UseEcu1, 0x13F)       \
    X(Raw, EPC2_EcuMgr1, 0x140)       \
    X(Raw, EPC2_SysSta1, 0x141)       \
    X(Raw, EPC2_HvBatt1, 0x144)       \
    X(Raw, EPC2_HvBatt2, 0x145)       \
    X(Raw, EPC2_HvBatt3, 0x146)       \
    X(Raw, EPC2_HvBatt4, 0x147)       \
    X(Raw, EPC2_PmpCtl1, 0x14A)       \
    X(Raw, EPC2_PmpCtl2, 0x14B)       \
    X(Raw, EPC2_PmpCtl3, 0x14C)       \
    X(Raw, EPC2_PmpCtl4, 0x14E)       \
    X(Raw, EPC2_InvCtl1, 0x152)       \
    X(Raw, EPC2_InvCtl2, 0x153)       \
    X(Raw, EPC2_EcuOut1, 0x158)       \
    X(Raw, EPC2_EcuInp1, 0x15A)       \
    X(Raw, EPC2_EcuInp2, 0x15B)       \
    X(Raw, EPC2_ErrMem1, 0x15E)       \
    X(Raw, EPC2_UseEcu1, 0x15F)       \
    X(Raw, ADI1_SysSta1, 0x160)       \
    X(Raw, ADI1_DigInp1, 0x162)       \
    X(Raw, ADI1_AnaInp1, 0x164)       \
    X(Raw, ADI1_AnaInp2, 0x165)       \
    X(Raw, ADI1_AnaInp3, 0x166)       \
    X(Raw, ADI1_AnaInp4, 0x167)       \
    X(Raw, ADI1_FrqInp1, 0x168)       \
    X(Raw, ADI1_CanMgr1, 0x16A)       \
    X(Raw, ADI1_ErrMem1, 0x16E)       \
    X(Raw, ADI1_UseEcu1, 0x16F)       \
    X(Raw, ADI1_VehGwy1, 0x170)       \
    X(Raw, ADI1_VehGwy3, 0x172)       \
    X(Raw, ADI1_VehGwy2, 0x173)       \
    X(Raw, EPC1_UsePmp1, 0x180)       \
    X(Raw, EPC1_UsePmp2, 0x181)       \
    X(Raw, EPC1_UsePmp3, 0x182)       \
    X(Raw, EPC1_UseChg1, 0x188)       \
    X(Raw, EPC1_UseChg2, 0x189)       \
    X(Raw, EPC1_UseBat1, 0x18A)       \
    X(Raw, EPC1_UseBat2, 0x18B)       \
    X(Raw, EPC1_UseBat3, 0x18C)       \
    X(Raw, EPC1_UseBat4, 0x18D)       \
    X(Raw, EPC2_UsePmp1, 0x190)       \
    X(Raw, EPC2_UsePmp2, 0x191)       \
    X(Raw, EPC2_UsePmp3, 0x192)       \
    X(Raw, EPC2_UseChg1, 0x198)       \
    X(Raw, EPC2_UseChg2, 0x199)       \
    X(Raw, EPC2_UseBat1, 0x19A)       \
    X(Raw, EPC2_UseBat2, 0x19B)       \
    X(Raw, EPC2_UseBat3, 0x19C)       \
    X(Raw, EPC2_UseBat4, 0x19D)       \
    X(Raw, ADI1_UseVeh1, 0x1A0)       \
    X(Raw, ADI1_UseVeh2, 0x1A1)       \
    X(Raw, ADI1_UseVeh3, 0x1A2)       \
    X(Raw, ADI1_UseVeh4, 0x1A3)       \
    X(Own, QVR1_SysSta1, 0x1B0)       \
    X(Own, QVR1_DelCtl1, 0x1B1)       \
    X(Own, QVR1_DelCtl2, 0x1B2)       \
    X(Own, QVR1_GuiCli1, 0x1B3)       \
    X(Raw, QVR1_ErrMem1, 0x1B4)       \
    X(Raw, ODX_SysSta1, 0x1F0)        \
    X(Raw, ODX_GpsDat1, 0x1F1)        \
    X(Raw, ODX_GpsDat2, 0x1F2)        \
    X(Raw, SDA_SdaMgr1, 0x7C0)        \
    X(Raw, ADI1_SdaCli1, 0x7C1)       \
    X(Raw, EPC1_SdaCli1, 0x7C2)       \
    X(Raw, EPC2_SdaCli1, 0x7C3)

inline constexpr unsigned CAN_TESSAN_KOLVEX_MESSAGE_COUNT = 96;

// The signals of the register's messages: S(member type, member, start bit,
// length), in member order. Each layout is written once here; the record
// types, the packing and the unpacking are made from it.
#define QVR1_SysSta1_SIGNALS(S)                     \
    S(uint8_t, QVR1_GuiCli_TskDat_WrkSta, 0, 4)     \
    S(uint8_t, QVR1_CanMgr_TskDat_WrkSta, 4, 3)     \
    S(uint8_t, QVR1_EcuMgr_EepRea_EmbWdb, 7, 1)     \
    S(uint8_t, QVR1_EcuMgr_TskDat_WrkSta, 8, 3)     \
    S(uint8_t, QVR1_EcuMgr_WrkCmd_CanMgr, 11, 2)    \
    S(uint8_t, QVR1_EcuMgr_EepRea_ErrMem, 13, 1)    \
    S(uint8_t, QVR1_CanMgr_CanTessan_RcvOff, 14, 1) \
    S(uint8_t, EPC1_EcuMgr_System_EcuCom, 15, 1)    \
    S(uint16_t, QVR1_EcuMgr_EmStop_DTCode, 16, 16)  \
    S(uint8_t, QVR1_EcuMgr_EcuDat_SysLoa, 32, 8)

#define QVR1_DelCtl1_SIGNALS(S)                  \
    S(uint8_t, QVR1_QvrSta_Delvry_ProTyp, 0, 5)  \
    S(uint8_t, QVR1_QvrSta_TskDat_WrkSta, 5, 2)  \
    S(uint8_t, QVR1_QvrSta_Delvry_DoStrt, 7, 1)  \
    S(uint8_t, QVR1_QvrSta_SigSta_FueFlw, 8, 2)  \
    S(uint8_t, QVR1_QvrSta_Delvry_HasFlw, 10, 1) \
    S(uint8_t, QVR1_QvrSta_Delvry_IsActv, 11, 1) \
    S(uint8_t, QVR1_QvrSta_Delvry_Queued, 12, 1) \
    S(uint8_t, QVR1_QvrSta_Ticket_Pendin, 13, 1) \
    S(uint8_t, QVR1_QvrSta_Delvry_ReqOff, 14, 1) \
    S(uint8_t, QVR1_QvrSta_Delvry_ReqEnd, 15, 1)

// The signed members are unsigned on the wire: they unpack zero-extended.
#define QVR1_DelCtl2_SIGNALS(S)                   \
    S(int32_t, QVR1_QvrDat_Delvry_FueFlw, 0, 18)  \
    S(int32_t, QVR1_QvrDat_Delvry_FueSum, 18, 22) \
    S(uint32_t, QVR1_QvrDat_PreSet_FueSum, 40, 21)

// The parameter bytes 4-7 and the raw value share bits 32-63.
#define QVR1_GuiCli1_SIGNALS(S)                    \
    S(uint8_t, QVR1_GuiCli_CliSnd_CmdVal, 0, 7)    \
    S(uint8_t, QVR1_GuiCli_CliSnd_MsgTyp, 7, 1)    \
    S(uint8_t, QVR1_GuiCli_CliSnd_Para01, 8, 8)    \
    S(uint8_t, QVR1_GuiCli_CliSnd_Para02, 16, 8)   \
    S(uint8_t, QVR1_GuiCli_CliSnd_Para03, 24, 8)   \
    S(uint8_t, QVR1_GuiCli_CliSnd_Para04, 32, 8)   \
    S(uint32_t, QVR1_GuiCli_CliSnd_RawVal, 32, 32) \
    S(uint8_t, QVR1_GuiCli_CliSnd_Para05, 40, 8)   \
    S(uint8_t, QVR1_GuiCli_CliSnd_Para06, 48, 8)   \
    S(uint8_t, QVR1_GuiCli_CliSnd_Para07, 56, 8)

// A message the register only receives: its data bytes as they came.
#define CAN_TESSAN_KOLVEX_SIGNAL_MEMBER(type, member, start, length) type member;
#define CAN_TESSAN_KOLVEX_TYPE_Own(name)                \
    struct name##_t {                                   \
        name##_SIGNALS(CAN_TESSAN_KOLVEX_SIGNAL_MEMBER) \
    };
#define CAN_TESSAN_KOLVEX_TYPE_Raw(name) \
    struct name##_t {                    \
        uint8_t data[8];                 \
    };
#define CAN_TESSAN_KOLVEX_TYPE(kind, name, id) CAN_TESSAN_KOLVEX_TYPE_##kind(name)
CAN_TESSAN_KOLVEX_MESSAGES(CAN_TESSAN_KOLVEX_TYPE)
#undef CAN_TESSAN_KOLVEX_TYPE
#undef CAN_TESSAN_KOLVEX_SIGNAL_MEMBER

// The record of the whole set: one member per message, named after it.
struct CAN_Tessan_Kolvex_rx_t {
#define CAN_TESSAN_KOLVEX_MEMBER(kind, name, id) name##_t name;
    CAN_TESSAN_KOLVEX_MESSAGES(CAN_TESSAN_KOLVEX_MEMBER)
#undef CAN_TESSAN_KOLVEX_MEMBER
};

extern CAN_Tessan_Kolvex_rx_t CAN_Tessan_Kolvex_rx;

// Pack: all 8 bytes zeroed, every signal placed, DLC 8, extended flag 0; the
// message's identifier. Unpack: every member from its bits (all 8 bytes are
// read, whatever the DLC); the message's identifier.
#define CAN_TESSAN_KOLVEX_CODEC(kind, name, id)                                                                   \
    uint32_t Pack_##name##_CAN_Tessan_Kolvex(const name##_t* message, uint8_t* data, uint8_t* dlc, uint8_t* ide); \
    uint32_t Unpack_##name##_CAN_Tessan_Kolvex(name##_t* message, const uint8_t* data, uint8_t dlc);
CAN_TESSAN_KOLVEX_MESSAGES(CAN_TESSAN_KOLVEX_CODEC)
#undef CAN_TESSAN_KOLVEX_CODEC

// Decodes a frame of the set into its member of the record and returns its
// identifier; any other identifier changes nothing and gives 0. Neither the
// DLC nor the identifier's format is looked at.
uint32_t CAN_Tessan_Kolvex_Receive(CAN_Tessan_Kolvex_rx_t* record, const uint8_t* data, uint32_t identifier,
                                   uint8_t dlc);
