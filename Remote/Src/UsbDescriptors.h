// Standard USB descriptors as byte arrays built at compile time. Each builder gives one
// descriptor with its bLength and bDescriptorType filled in and the counts it can read from the
// descriptors it encloses (an interface counts its endpoints, an interface association its
// interfaces, a configuration its interfaces and its total length), so that no length or count is
// written by hand. layoutOf reads back which interfaces and endpoints a function's descriptors
// hold: the composite device routes its events by the same bytes the host reads.
#pragma once

#include "usbd_def.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace UsbDescriptor {

template <size_t N> using Bytes = std::array<uint8_t, N>;

template <size_t N> constexpr Bytes<N> concat(const Bytes<N>& only) { return only; }

template <size_t A, size_t B, size_t... Rest>
constexpr auto concat(const Bytes<A>& first, const Bytes<B>& second, const Bytes<Rest>&... rest) {
    Bytes<A + B> joined{};
    for (size_t i = 0; i < A; ++i) {
        joined[i] = first[i];
    }
    for (size_t i = 0; i < B; ++i) {
        joined[A + i] = second[i];
    }
    return concat(joined, rest...);
}

// Calls visit(offset) for each descriptor in bytes, in order.
template <size_t N, typename Visit> constexpr void forEach(const Bytes<N>& bytes, Visit visit) {
    for (size_t offset = 0; offset + 1 < N && bytes[offset] >= 2; offset += bytes[offset]) {
        visit(offset);
    }
}

// Interfaces in bytes (their alternate settings not counted again), and the number of the first.
template <size_t N> constexpr uint8_t interfaceCount(const Bytes<N>& bytes) {
    uint8_t count = 0;
    forEach(bytes, [&](size_t at) {
        if (bytes[at + 1] == USB_DESC_TYPE_INTERFACE && bytes[at + 3] == 0) {
            ++count;
        }
    });
    return count;
}

template <size_t N> constexpr uint8_t firstInterface(const Bytes<N>& bytes) {
    uint8_t first = 0xFF;
    forEach(bytes, [&](size_t at) {
        if (bytes[at + 1] == USB_DESC_TYPE_INTERFACE && first == 0xFF) {
            first = bytes[at + 2];
        }
    });
    return first;
}

// bInterfaceClass, bInterfaceSubClass and bInterfaceProtocol (or the function's, in an
// interface association).
struct Class {
    uint8_t code;
    uint8_t subClass;
    uint8_t protocol;
};

constexpr Bytes<USB_LEN_EP_DESC> endpoint(uint8_t address, uint8_t type, uint16_t maxPacket,
                                          uint8_t interval) {
    return {USB_LEN_EP_DESC,   USB_DESC_TYPE_ENDPOINT, address, type,
            LOBYTE(maxPacket), HIBYTE(maxPacket),      interval};
}

// Alternate setting 0, no string of its own; parts are its class-specific descriptors and its
// endpoints, in the order they follow it.
template <size_t... N>
constexpr auto interface(uint8_t number, Class kind, const Bytes<N>&... parts) {
    const int endpoints = (0 + ... + (parts[1] == USB_DESC_TYPE_ENDPOINT ? 1 : 0));
    const Bytes<USB_LEN_IF_DESC> header = {USB_LEN_IF_DESC,
                                           USB_DESC_TYPE_INTERFACE,
                                           number,
                                           0x00,
                                           static_cast<uint8_t>(endpoints),
                                           kind.code,
                                           kind.subClass,
                                           kind.protocol,
                                           0x00};
    return concat(header, parts...);
}

// An interface association in front of the function's interfaces, which must be numbered
// consecutively.
inline constexpr uint8_t kAssociationLength = 8;

template <size_t N> constexpr auto associate(Class function, const Bytes<N>& interfaces) {
    const Bytes<kAssociationLength> header = {kAssociationLength,
                                              USB_DESC_TYPE_IAD,
                                              firstInterface(interfaces),
                                              interfaceCount(interfaces),
                                              function.code,
                                              function.subClass,
                                              function.protocol,
                                              0x00};
    return concat(header, interfaces);
}

// bmAttributes of a configuration: self-powered (bit 6); bit 7 is always set.
inline constexpr uint8_t kSelfPowered = 0xC0;

template <size_t... N>
constexpr auto configuration(uint8_t value, uint8_t string, uint8_t attributes,
                             uint8_t maxPowerIn2mA, const Bytes<N>&... functions) {
    constexpr size_t total = USB_LEN_CFG_DESC + (0 + ... + N);
    static_assert(total <= 0xFFFF, "wTotalLength is 16 bits");
    const Bytes<USB_LEN_CFG_DESC> header = {
        USB_LEN_CFG_DESC,
        USB_DESC_TYPE_CONFIGURATION,
        LOBYTE(total),
        HIBYTE(total),
        static_cast<uint8_t>((0 + ... + interfaceCount(functions))),
        value,
        string,
        attributes,
        maxPowerIn2mA};
    return concat(header, functions...);
}

// The interfaces and endpoints of one function, as its descriptors give them.
struct Layout {
    uint8_t firstInterface = 0;
    uint8_t interfaceCount = 0;
    uint16_t inEndpoints = 0; // bit n: IN endpoint n
    uint16_t outEndpoints = 0;

    constexpr bool hasInterface(uint8_t number) const {
        return number >= firstInterface && number - firstInterface < interfaceCount;
    }
    constexpr bool hasEndpoint(uint8_t address) const {
        const uint16_t endpoints = (address & 0x80U) ? inEndpoints : outEndpoints;
        return (address & 0x70U) == 0 && ((endpoints >> (address & 0x0FU)) & 1U) != 0;
    }
    // Either direction: the endpoint number of wIndex in an endpoint's request.
    constexpr bool hasEndpointNumber(uint8_t number) const {
        return number < 16 && (((inEndpoints | outEndpoints) >> number) & 1U) != 0;
    }
    constexpr bool overlaps(const Layout& other) const {
        const bool interfacesApart = firstInterface + interfaceCount <= other.firstInterface ||
                                     other.firstInterface + other.interfaceCount <= firstInterface;
        return !interfacesApart ||
               ((inEndpoints | outEndpoints) & (other.inEndpoints | other.outEndpoints)) != 0;
    }
};

template <size_t N> constexpr Layout layoutOf(const Bytes<N>& descriptors) {
    Layout layout;
    layout.firstInterface = firstInterface(descriptors);
    layout.interfaceCount = interfaceCount(descriptors);
    forEach(descriptors, [&](size_t at) {
        if (descriptors[at + 1] != USB_DESC_TYPE_ENDPOINT) {
            return;
        }
        const uint8_t address = descriptors[at + 2];
        uint16_t& endpoints = (address & 0x80U) ? layout.inEndpoints : layout.outEndpoints;
        endpoints = static_cast<uint16_t>(endpoints | 1U << (address & 0x0FU));
    });
    return layout;
}

} // namespace UsbDescriptor
