// flightgear_protocol: writes FlightGear's generic protocol file for the
// link with gaugehost (examples/flightgear/gaugehost.xml) to standard output,
// from the one table of properties in host/flightgear/properties.cpp.
//
//   build/native/bin/flightgear_protocol > examples/flightgear/gaugehost.xml

#include "host/flightgear/properties.h"

#include <cstdio>

int main()
{
    const std::string xml = host::protocol_xml();
    std::fwrite(xml.data(), 1, xml.size(), stdout);
    return 0;
}
