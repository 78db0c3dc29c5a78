// placeholder until this library has its sources
